// Refusals of the auth service. Flows throw `AuthFailure`; the service turns it into
// the body the client reads: the 2024 shape {"code","message"} when the request named
// API version 2024-01-01 or later, else the legacy {"code":<status>,"error_code","msg"}.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "api.h"

namespace tallo::auth {

struct AuthFailure {
  int status;
  std::string code;
  std::string message;
  nlohmann::json extra = nlohmann::json::object();  // merged into the body (weak_password)
  bool oauth_shape = false;                         // {"error","error_description"} instead
};

[[noreturn]] inline void fail(int status, std::string code, std::string message) {
  throw AuthFailure{status, std::move(code), std::move(message)};
}

ApiResponse failure_response(const AuthFailure& f, bool api_2024);

inline constexpr const char* kApiVersion = "2024-01-01";
inline constexpr const char* kUnexpected =
    "Unexpected failure, please check server logs for more information";

}  // namespace tallo::auth
