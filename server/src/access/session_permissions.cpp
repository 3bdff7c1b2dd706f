/*
 * Converts between stored permission lists and the code sets used at request time. Every operation
 * relies on kPermissionCodes' canonical order, in which each change code at index i has its view
 * code at index i + 6.
 */
#include "access/session_permissions.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tallo::access {

// For example, "money" sits at index 3, so it maps to "view_money" at index 9. View codes and
// unknown codes give an empty view.
std::string_view view_code_of(std::string_view change_code) {
  for (size_t i = 0; i < 6; ++i) {
    if (kPermissionCodes[i] == change_code) return kPermissionCodes[i + 6];
  }
  return {};
}

// The output follows canonical order, not input order, and drops unknown codes and duplicates. For
// example, ["view_sales","sell","sell","x"] gives ["sell","view_sales"].
std::vector<std::string> normalise_permissions(const std::vector<std::string>& codes) {
  std::vector<std::string> out;
  for (std::string_view code : kPermissionCodes) {
    if (std::find(codes.begin(), codes.end(), code) != codes.end()) out.emplace_back(code);
  }
  return out;
}

std::set<std::string> expand_permissions(const std::vector<std::string>& codes) {
  std::set<std::string> out;
  for (const auto& code : normalise_permissions(codes)) {
    out.insert(code);
    if (auto view = view_code_of(code); !view.empty()) out.emplace(view);
  }
  return out;
}

std::string permissions_json(const std::vector<std::string>& codes) {
  return nlohmann::json(codes).dump();
}

std::vector<std::string> permissions_from_json(const std::string& text) {
  // This is a non-throwing parse. A discarded value is not an array, so it yields an empty list.
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  std::vector<std::string> out;
  if (!parsed.is_array()) return out;
  for (const auto& item : parsed) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return normalise_permissions(out);
}

}  // namespace tallo::access
