/*
 * Builds JSON error answers in three fixed shapes. Each public builder fills a body object and
 * passes it to `json_answer`, which sets the status and content type and serializes the body.
 */
#include "http/errors.h"

#include <nlohmann/json.hpp>

namespace tallo::http {
namespace {

nlohmann::json opt(const std::optional<std::string>& v) {
  // Absent optionals become JSON null, so PostgREST-shaped bodies always carry the "details" and
  // "hint" keys.
  return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

ApiResponse json_answer(int status, const nlohmann::json& body, const char* type) {
  ApiResponse r;
  r.status = status;
  r.headers["Content-Type"] = type;
  // Compact output; the replace handler substitutes invalid UTF-8 in messages instead of throwing
  // while serializing.
  r.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return r;
}

}  // namespace

ApiResponse pgrst_error(int status, const std::string& code, const std::string& message,
                        const std::optional<std::string>& details,
                        const std::optional<std::string>& hint) {
  nlohmann::json body = {
      {"code", code}, {"details", opt(details)}, {"hint", opt(hint)}, {"message", message}};
  return json_answer(status, body, "application/json; charset=utf-8");
}

ApiResponse gateway_error(int status, const std::string& message,
                          const std::optional<std::string>& hint) {
  nlohmann::json body = {{"message", message}};
  // Unlike the PostgREST shape, "hint" is left out entirely when there is none.
  if (hint) body["hint"] = *hint;
  return json_answer(status, body, "application/json; charset=utf-8");
}

ApiResponse storage_error(int status, const std::string& status_code, const std::string& code,
                          const std::string& error, const std::string& message) {
  nlohmann::json body = {
      {"statusCode", status_code}, {"code", code}, {"error", error}, {"message", message}};
  return json_answer(status, body, "application/json; charset=utf-8");
}

}  // namespace tallo::http
