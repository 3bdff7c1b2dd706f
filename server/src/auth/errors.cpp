/*
 * Turns an AuthFailure into a JSON response in one of three body shapes: OAuth
 * {"error","error_description"}, the 2024 {"code","message"}, or the legacy
 * {"code":status,"error_code","msg"}. Only the non-OAuth shapes get the extra fields and the
 * x-sb-error-code header.
 */
#include "auth/errors.h"

namespace tallo::auth {

ApiResponse failure_response(const AuthFailure& f, bool api_2024) {
  ApiResponse r;
  r.status = f.status;
  r.headers["Content-Type"] = "application/json";
  nlohmann::json body;
  if (f.oauth_shape) {
    body = {{"error", f.code}, {"error_description", f.message}};
  } else {
    if (api_2024) {
      body = {{"code", f.code}, {"message", f.message}};
    } else {
      body = {{"code", f.status}, {"error_code", f.code}, {"msg", f.message}};
    }
    for (auto& [k, v] : f.extra.items()) body[k] = v;
    r.headers["x-sb-error-code"] = f.code;
  }
  if (api_2024) r.headers["X-Supabase-Api-Version"] = kApiVersion;
  // Invalid UTF-8 in the message is replaced instead of making dump throw.
  r.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return r;
}

}  // namespace tallo::auth
