// The twelve permission codes and the two list operations the staff area relies on.
#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tallo::access {

// Canonical order: the six change codes, then the six view codes, area by area.
inline constexpr std::array<std::string_view, 12> kPermissionCodes = {
    "sell",       "stock",      "approvals",      "money",      "staff",      "locations",
    "view_sales", "view_stock", "view_approvals", "view_money", "view_staff", "view_locations"};

// The view code of a change code ("sell" -> "view_sales"); empty for anything else.
std::string_view view_code_of(std::string_view change_code);

// Known codes only, without duplicates, in canonical order.
std::vector<std::string> normalise_permissions(const std::vector<std::string>& codes);

// Adds the view code of every area whose change code is present.
std::set<std::string> expand_permissions(const std::vector<std::string>& codes);

// The stored form (a JSON array text) and back; unreadable text gives an empty list.
std::string permissions_json(const std::vector<std::string>& codes);
std::vector<std::string> permissions_from_json(const std::string& text);

}  // namespace tallo::access
