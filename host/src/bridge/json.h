// JSON as the bridge speaks it: object keys keep the order they were written in,
// because some answers (app_info, db_stats) promise a field order.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace bridge {

using Json = nlohmann::ordered_json;

// Serialises without ever throwing on text that is not valid UTF-8 (file paths,
// stored rows): such bytes become U+FFFD.
inline std::string dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace bridge
