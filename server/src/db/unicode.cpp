/*
 * Decodes UTF-8 into code points and encodes them back, and lower-cases code points. ASCII is
 * lowered directly and other code points through towlower_l in a C.UTF-8 locale, leaving the
 * process locale untouched. fold_case and like_match are built on these. like_match compiles the
 * pattern into literal, one-character and any-run tokens, folds both sides when asked, then scans
 * with backtracking to the last `%` only. Malformed bytes become U+FFFD one byte at a time, so any
 * byte string is accepted.
 */
#include "db/unicode.h"

#include <locale.h>
#include <wctype.h>

#include <vector>

namespace tallo::db {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::u32string decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte sets the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3 and
    // 11110xxx gives 4. A stray continuation byte, or a lead of 0xF8 or above, gives 0.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // Only one byte is consumed per failure. A three-byte lead cut off after two bytes yields two
    // U+FFFD: one for the lead and one for the orphaned continuation byte.
    if (len == 0 || i + len > s.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // 0x7F >> len keeps the lead byte's payload bits; for len 2 the mask is 0x1F.
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (the bytes C0 80 decode to 0, below kMin[2] = 0x80), values past
    // U+10FFFF and UTF-16 surrogates.
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// glibc's built-in C.UTF-8 carries the full Unicode case tables and exists on every
// system we run on; the process locale is left alone.
locale_t utf8_locale() {
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

char32_t lower(char32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
  locale_t loc = utf8_locale();
  // If the locale could not be created, non-ASCII code points pass through unchanged.
  if (loc == nullptr) return cp;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), loc));
}

struct Token {
  enum Kind { kLiteral, kOne, kMany } kind;
  char32_t cp;
};

}  // namespace

std::string fold_case(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  bool ascii = true;
  for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // When every byte is ASCII, the bytes map one-to-one, so decoding and encoding are skipped.
  if (ascii) {
    for (char c : utf8) out.push_back(static_cast<char>(lower(static_cast<unsigned char>(c))));
    return out;
  }
  for (char32_t cp : decode(utf8)) encode(lower(cp), out);
  return out;
}

bool like_match(std::string_view text, std::string_view pattern, bool fold) {
  std::u32string t = decode(text);
  std::u32string p = decode(pattern);
  std::vector<Token> tokens;
  tokens.reserve(p.size());
  for (size_t i = 0; i < p.size(); ++i) {
    char32_t c = p[i];
    if (c == U'\\') {
      if (++i == p.size())
        throw std::invalid_argument("LIKE pattern must not end with escape character");
      tokens.push_back({Token::kLiteral, fold ? lower(p[i]) : p[i]});
    } else if (c == U'%') {
      // Runs of `%` collapse into one kMany, so "a%%b" compiles to the same tokens as "a%b".
      if (tokens.empty() || tokens.back().kind != Token::kMany) tokens.push_back({Token::kMany, 0});
    } else if (c == U'_') {
      tokens.push_back({Token::kOne, 0});
    } else {
      tokens.push_back({Token::kLiteral, fold ? lower(c) : c});
    }
  }
  if (fold) {
    for (char32_t& c : t) c = lower(c);
  }
  // Greedy match that backtracks only to the most recent `%`: linear in practice and
  // never exponential.
  size_t ti = 0, pi = 0, star = std::u32string::npos, mark = 0;
  // star is the position of the last `%` seen and mark is the text position it currently stops at.
  // Earlier `%` tokens are never revisited.
  while (ti < t.size()) {
    if (pi < tokens.size() && (tokens[pi].kind == Token::kOne ||
                               (tokens[pi].kind == Token::kLiteral && tokens[pi].cp == t[ti]))) {
      ++ti;
      ++pi;
    } else if (pi < tokens.size() && tokens[pi].kind == Token::kMany) {
      star = pi++;
      mark = ti;
    } else if (star != std::u32string::npos) {
      // On a mismatch, the last `%` swallows one more character and matching resumes after it.
      pi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < tokens.size() && tokens[pi].kind == Token::kMany) ++pi;
  return pi == tokens.size();
}

}  // namespace tallo::db
