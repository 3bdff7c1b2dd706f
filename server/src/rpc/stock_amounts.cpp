#include "rpc/stock_amounts.h"

#include <fmt/format.h>

#include "catalogue/wire.h"
#include "rpc/errors.h"

namespace tallo::rpc {

std::string grouped_amount(int64_t hundredths) {
  std::string plain = catalogue::format_hundredths(hundredths);
  const size_t sign = plain[0] == '-' ? 1 : 0;
  size_t end = plain.find('.');
  if (end == std::string::npos) end = plain.size();
  for (size_t i = end; i > sign + 3; i -= 3) plain.insert(i - 3, ",");
  return plain;
}

void check_amount(int64_t hundredths, std::string_view label, int64_t min, int64_t max) {
  if (hundredths < min)
    throw Refusal(fmt::format("{} must be {} or more", label, grouped_amount(min)));
  if (hundredths > max)
    throw Refusal(fmt::format("{} must be {} or less", label, grouped_amount(max)));
}

nlohmann::json amount_json(int64_t hundredths) {
  return nlohmann::json::parse(catalogue::format_hundredths(hundredths));
}

}  // namespace tallo::rpc
