/*
 * Builds the PostgREST-shaped JSON error replies and the row-level-security text carried by
 * Forbidden.
 */
#include "rpc/errors.h"

#include <nlohmann/json.hpp>

namespace tallo::rpc {

Forbidden::Forbidden(const std::string& table)
    : std::runtime_error("new row violates row-level security policy for table \"" + table + "\"") {
}

ApiResponse error_response(int status, const std::string& code, const std::string& message,
                           const std::optional<std::string>& details,
                           const std::optional<std::string>& hint) {
  // A missing details or hint is written as JSON null rather than left out, so every error body
  // has all four keys.
  nlohmann::json body = {{"code", code},
                         {"details", details ? nlohmann::json(*details) : nlohmann::json()},
                         {"hint", hint ? nlohmann::json(*hint) : nlohmann::json()},
                         {"message", message}};
  ApiResponse res;
  res.status = status;
  res.headers["content-type"] = "application/json; charset=utf-8";
  // Invalid UTF-8 in a message is replaced instead of making the serialization throw.
  res.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return res;
}

}  // namespace tallo::rpc
