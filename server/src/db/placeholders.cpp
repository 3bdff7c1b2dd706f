/*
 * Rewrites each `?` that lies outside literals, quoted identifiers and comments into a numbered
 * `$n` and counts them, copying every other byte unchanged. number_placeholders scans from left to
 * right. On a quote, a comment start or a dollar tag, it jumps past the whole construct with
 * copy_until; dollar_tag decides whether a `$` opens a tag.
 */
#include "db/placeholders.h"

#include <cctype>

namespace tallo::db {
namespace {

// Bytes of 0x80 and above count as identifier characters so that UTF-8 names are not split.
bool ident_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Length of a dollar-quote tag ("$$" or "$name$") starting at `i`, or 0.
size_t dollar_tag(std::string_view s, size_t i) {
  if (i > 0 && ident_char(s[i - 1])) return 0;  // `a$1$` is part of an identifier
  size_t j = i + 1;
  if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) return 0;  // $1
  while (j < s.size() && ident_char(s[j])) ++j;
  // For "$body$" at i this returns 6, the tag plus both dollars; "$$" gives 2; a `$` with no
  // closing `$` gives 0.
  return (j < s.size() && s[j] == '$') ? j - i + 1 : 0;
}

}  // namespace

Rewritten number_placeholders(std::string_view s) {
  Rewritten out;
  out.sql.reserve(s.size() + 16);
  size_t i = 0;
  auto copy_until = [&](size_t end) {
    out.sql.append(s.substr(i, end - i));
    i = end;
  };
  while (i < s.size()) {
    char c = s[i];
    // For "SELECT '?', ?" the quoted `?` is copied by the literal branch and only the second one
    // becomes $1, leaving params at 1.
    if (c == '?') {
      out.sql += '$';
      out.sql += std::to_string(++out.params);
      ++i;
    } else if (c == '\'') {
      // Backslash escapes apply only when E or e comes directly before the quote and does not
      // itself end a longer identifier, so in name'x' they do not apply.
      bool backslashes =
          i > 0 && (s[i - 1] == 'E' || s[i - 1] == 'e') && (i < 2 || !ident_char(s[i - 2]));
      size_t j = i + 1;
      while (j < s.size()) {
        // Skipping two bytes keeps an escaped quote such as \' inside the literal; j can then run
        // past the end, hence the min below.
        if (backslashes && s[j] == '\\') {
          j += 2;
        } else if (s[j] == '\'') {
          // A doubled quote is an escaped quote and does not end the literal; a literal that is
          // never closed runs to the end of the text.
          if (j + 1 < s.size() && s[j + 1] == '\'') {
            j += 2;
          } else {
            ++j;
            break;
          }
        } else {
          ++j;
        }
      }
      copy_until(std::min(j, s.size()));
    } else if (c == '"') {
      size_t j = i + 1;
      while (j < s.size()) {
        if (s[j] == '"' && j + 1 < s.size() && s[j + 1] == '"') {
          j += 2;
        } else if (s[j] == '"') {
          ++j;
          break;
        } else {
          ++j;
        }
      }
      copy_until(std::min(j, s.size()));
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      size_t j = s.find('\n', i);
      copy_until(j == std::string_view::npos ? s.size() : j);
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      size_t j = s.find("*/", i + 2);
      copy_until(j == std::string_view::npos ? s.size() : j + 2);
    } else if (c == '$' && dollar_tag(s, i) > 0) {
      size_t len = dollar_tag(s, i);
      std::string_view tag = s.substr(i, len);
      // The body runs to the next occurrence of the same tag, so $a$ ... $b$ ... $a$ stays one
      // literal.
      size_t j = s.find(tag, i + len);
      copy_until(j == std::string_view::npos ? s.size() : j + len);
    } else {
      out.sql += c;
      ++i;
    }
  }
  return out;
}

}  // namespace tallo::db
