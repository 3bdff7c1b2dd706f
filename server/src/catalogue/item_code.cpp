/*
 * Makes item codes comparable: item_code_normal_form scans UTF-8 bytes, uses space_at to recognise
 * each white-space character, and collapses every run into a single space while trimming both
 * ends. item_code_key then case-folds that form and maps a code that normalises to nothing to
 * nullopt.
 */
#include "catalogue/item_code.h"

#include "db/unicode.h"

namespace tallo::catalogue {
namespace {

// Byte length of the white-space character starting at `i`, or 0.
size_t space_at(std::string_view s, size_t i) {
  // Bytes past the end read as 0, so a multi-byte sequence cut off at the end of the input never
  // matches and nothing is read out of bounds.
  auto b = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0; };
  unsigned char c = b(0);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (c == 0xC2 && b(1) == 0xA0) return 2;                  // U+00A0
  if (c == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;  // U+1680
  if (c == 0xE2 && b(1) == 0x80 && (b(2) <= 0x8A || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF)) {
    return 3;  // U+2000-200A, 2028, 2029, 202F
  }
  if (c == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
  if (c == 0xEF && b(1) == 0xBB && b(2) == 0xBF) return 3;  // U+FEFF
  return 0;
}

}  // namespace

std::string item_code_normal_form(std::string_view code) {
  std::string out;
  out.reserve(code.size());
  bool pending_space = false;
  for (size_t i = 0; i < code.size();) {
    if (size_t n = space_at(code, i); n > 0) {
      // A space is only queued after some output exists and is only written before the next
      // non-space character, so leading and trailing runs vanish. For example, " a \t b " becomes
      // "a b".
      pending_space = !out.empty();
      i += n;
      continue;
    }
    if (pending_space) out += ' ';
    pending_space = false;
    out += code[i++];
  }
  return out;
}

std::optional<std::string> item_code_key(std::string_view code) {
  std::string normal = item_code_normal_form(code);
  if (normal.empty()) return std::nullopt;
  return db::fold_case(normal);
}

}  // namespace tallo::catalogue
