// The payment-method codes a store may accept, in their fixed order. Cash is always
// accepted and is never stored as a row of `store_payment_methods`.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tallo::rpc {

inline constexpr std::array<std::string_view, 11> kPaymentMethodCodes = {
    "cash",    "national_bank", "standard_bank", "fdh",  "fcb",   "nbs",
    "ecobank", "airtel_money",  "mpamba",        "card", "mobile"};

// The codes to store for a store: known codes only, without cash and duplicates, in the
// fixed order. Refuses an unknown code with "Unknown payment method: {code}".
std::vector<std::string> store_method_rows(const std::vector<std::string>& codes);

}  // namespace tallo::rpc
