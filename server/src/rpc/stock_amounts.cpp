/*
 * Formats hundredths for messages and JSON; `check_amount` formats its limits with
 * `grouped_amount`, so a limit appears as, say, "1,000,000".
 */
#include "rpc/stock_amounts.h"

#include <fmt/format.h>

#include <algorithm>

#include "catalogue/wire.h"
#include "rpc/errors.h"

namespace tallo::rpc {

std::string grouped_amount(int64_t hundredths) {
  const std::string plain = catalogue::format_hundredths(hundredths);
  const size_t sign = plain[0] == '-' ? 1 : 0;
  // When there is no point, `npos` is the largest value, so `min` falls back to the string's
  // length.
  const size_t end = std::min(plain.find('.'), plain.size());
  std::string out = plain.substr(0, sign);
  for (size_t i = sign; i < end; ++i) {
    // A comma goes before each digit that has a multiple of three digits left before the point:
    // "-1234.5" becomes "-1,234.5", and the fraction is appended unchanged.
    if (i > sign && (end - i) % 3 == 0) out += ',';
    out += plain[i];
  }
  return out + plain.substr(end);
}

void check_amount(int64_t hundredths, std::string_view label, int64_t min, int64_t max) {
  if (hundredths < min)
    throw Refusal(fmt::format("{} must be {} or more", label, grouped_amount(min)));
  if (hundredths > max)
    throw Refusal(fmt::format("{} must be {} or less", label, grouped_amount(max)));
}

nlohmann::json amount_json(int64_t hundredths) {
  // Whole amounts stay integers; a double prints back as its shortest exact decimal.
  if (hundredths % 100 == 0) return hundredths / 100;
  // C++ remainder keeps the sign, so -250 gives -50 here and becomes -2.5.
  return static_cast<double>(hundredths) / 100.0;
}

}  // namespace tallo::rpc
