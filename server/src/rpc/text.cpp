/*
 * Normalises and validates free text. `required_text` first collapses white space, then walks the
 * result as UTF-8, refusing malformed sequences and characters that `unsafe` rejects. It measures
 * the limit in code points, not bytes. `optional_text` maps absent or all-blank input to nothing
 * before delegating.
 */
#include "rpc/text.h"

#include <fmt/format.h>

#include "rpc/errors.h"

namespace tallo::rpc {
namespace {

bool is_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Decodes one UTF-8 sequence at `i`; answers the code point and advances `i`, or -1 for
// a malformed sequence.
long next_code_point(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The lead byte gives the number of continuation bytes; a stray continuation byte or a lead
  // longer than four bytes gives -1.
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
  // A sequence that would run past the end of the string is malformed.
  if (extra < 0 || i + extra >= s.size()) return -1;
  // Keeps only the payload bits of the lead byte: 0x1f, 0x0f or 0x07 for two-, three- or four-byte
  // forms.
  long cp = extra == 0 ? c : c & (0x3f >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xc0) != 0x80) return -1;
    cp = (cp << 6) | (cc & 0x3f);
  }
  static constexpr long kMin[] = {0, 0x80, 0x800, 0x10000};
  // Overlong forms, values past U+10FFFF and surrogates are refused; for example, C0 80 decodes to
  // 0, below the 0x80 minimum for two bytes.
  if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return -1;
  i += extra + 1;
  return cp;
}

bool unsafe(long cp) {
  return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == '<' || cp == '>' || cp == '`';
}

}  // namespace

std::string required_text(std::string_view value, std::string_view label, size_t limit) {
  std::string out;
  bool pending_space = false;
  for (char c : value) {
    if (is_space(static_cast<unsigned char>(c))) {
      // Leading space is dropped because `out` is still empty, and a space is only emitted before
      // a following character, so "  a \t b  " becomes "a b".
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.push_back(c);
  }
  if (out.empty()) throw Refusal(fmt::format("{} is required", label));
  size_t chars = 0;
  // The count advances once per code point, so "é" (two bytes) counts as one character.
  for (size_t i = 0; i < out.size(); ++chars) {
    const long cp = next_code_point(out, i);
    if (cp < 0 || unsafe(cp)) {
      throw Refusal(fmt::format("{} cannot contain <, >, backticks or control characters", label));
    }
  }
  if (chars > limit) throw Refusal(fmt::format("{} must be {} characters or fewer", label, limit));
  return out;
}

std::optional<std::string> optional_text(const std::optional<std::string>& value,
                                         std::string_view label, size_t limit) {
  // Blank input never reaches `required_text`, so a blank optional field is simply absent, not "is
  // required".
  if (!value || value->find_first_not_of(" \t\n\r\f\v") == std::string::npos) return std::nullopt;
  return required_text(*value, label, limit);
}

}  // namespace tallo::rpc
