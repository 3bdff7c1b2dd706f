// Range checks of the amounts the stock pages send (prices, costs, quantities), with the
// messages the pages' own checks show.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tallo::rpc {

// 1234567800 -> "12,345,678", 150 -> "1.5": an amount in hundredths, grouped in threes.
std::string grouped_amount(int64_t hundredths);

// Refuses with "{label} must be {min} or more" or "{label} must be {max} or less".
void check_amount(int64_t hundredths, std::string_view label, int64_t min, int64_t max);

// A JSON number of exact hundredths (12.5, not 12.500000000000002).
nlohmann::json amount_json(int64_t hundredths);

}  // namespace tallo::rpc
