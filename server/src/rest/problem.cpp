/*
 * Serialises a `Problem` into its compact JSON error body, and builds the parse-failure form used
 * for malformed query parameters.
 */
#include "rest/problem.h"

#include <nlohmann/json.hpp>

namespace tallo::rest {

std::string Problem::body() const {
  nlohmann::json out = nlohmann::json::object();
  out["code"] = code;
  // Ready JSON details win over plain text and are parsed, so they nest as an array rather than a
  // quoted string.
  if (details_json) {
    out["details"] = nlohmann::json::parse(*details_json);
  } else {
    out["details"] = details ? nlohmann::json(*details) : nlohmann::json(nullptr);
  }
  out["hint"] = hint ? nlohmann::json(*hint) : nlohmann::json(nullptr);
  out["message"] = what();
  // Invalid UTF-8 in any field becomes U+FFFD instead of throwing.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Problem parse_problem(const std::string& what, const std::string& input, size_t column,
                      const std::string& details) {
  std::string message = "\"failed to parse " + what + " (" + input + ")\" (line 1, column " +
                        std::to_string(column) + ")";
  return Problem(400, "PGRST100", message, details);
}

}  // namespace tallo::rest
