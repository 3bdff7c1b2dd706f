/*
 * Checks a store's chosen payment-method codes and turns them into the rows to store.
 */
#include "rpc/payment_methods.h"

#include <algorithm>

#include "rpc/errors.h"

namespace tallo::rpc {

std::vector<std::string> store_method_rows(const std::vector<std::string>& codes) {
  // Every code is checked first, so one unknown code refuses the whole list. The echoed code is
  // cut to 40 characters.
  for (const auto& code : codes) {
    if (std::find(kPaymentMethodCodes.begin(), kPaymentMethodCodes.end(), code) ==
        kPaymentMethodCodes.end()) {
      throw Refusal("Unknown payment method: " + code.substr(0, 40));
    }
  }
  std::vector<std::string> out;
  // Walking the fixed list, not the input, drops duplicates and cash and keeps the fixed order:
  // {"card","fdh","card","cash"} gives {"fdh","card"}.
  for (std::string_view code : kPaymentMethodCodes) {
    if (code != "cash" && std::find(codes.begin(), codes.end(), code) != codes.end()) {
      out.emplace_back(code);
    }
  }
  return out;
}

}  // namespace tallo::rpc
