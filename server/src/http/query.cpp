/*
 * Decodes and encodes form-style query components and reads raw query strings. `query_param` and
 * `query_keys_only` split on '&' and '='. The first decodes keys with `form_decode` to find a
 * value, and the second keeps only the key names for logging.
 */
#include "http/query.h"

namespace tallo::http {
namespace {

// Gives -1 for a non-hex character, so the caller can tell that a percent escape is malformed.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string form_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 &&
               hex_value(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string form_encode(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    // Letters, digits and *-._ pass through; a space becomes '+' and everything else becomes an
    // upper-case %XX, so "a b/c" encodes to "a+b%2Fc".
    if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::optional<std::string> query_param(std::string_view query, std::string_view name) {
  size_t pos = 0;
  // Using <= lets an empty query run once with an empty pair.
  while (pos <= query.size()) {
    size_t amp = query.find('&', pos);
    std::string_view pair =
        query.substr(pos, amp == std::string_view::npos ? query.npos : amp - pos);
    size_t eq = pair.find('=');
    std::string key = form_decode(pair.substr(0, eq));
    if (key == name) {
      // A key without '=' yields an empty value, not nothing, and only the first occurrence
      // counts.
      return eq == std::string_view::npos ? std::string() : form_decode(pair.substr(eq + 1));
    }
    if (amp == std::string_view::npos) break;
    pos = amp + 1;
  }
  return std::nullopt;
}

std::string query_keys_only(std::string_view query) {
  std::string out;
  size_t pos = 0;
  while (pos < query.size()) {
    size_t amp = query.find('&', pos);
    std::string_view pair =
        query.substr(pos, amp == std::string_view::npos ? query.npos : amp - pos);
    std::string_view key = pair.substr(0, pair.find('='));
    // Pairs with empty keys, as in "a=1&&b", are skipped: the result is "a=&b=".
    if (!key.empty()) {
      if (!out.empty()) out.push_back('&');
      // Control bytes in keys become '?' so a key cannot break a log line.
      for (char c : key) out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
      out.push_back('=');
    }
    if (amp == std::string_view::npos) break;
    pos = amp + 1;
  }
  return out;
}

}  // namespace tallo::http
