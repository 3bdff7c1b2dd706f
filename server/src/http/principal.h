// Who is calling, from the apikey and Authorization headers, for /rest/v1. The API key
// must be the publishable key; a Bearer equal to the key is the anonymous role; any
// other Bearer must be a valid access token of ours.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "api.h"

namespace tallo::http {

// The gateway's 401 for a missing or unknown key, or nothing when the key is good.
std::optional<ApiResponse> check_api_key(const ApiRequest& req, const std::string& key);

// The raw "apikey" header, or the apikey query parameter.
std::string api_key_of(const ApiRequest& req);

// The Bearer token of an Authorization header, or empty when there is none.
std::string bearer_of(const std::string& authorization);

// A Principal, or PostgREST's 401 for a token that is malformed, badly signed or expired.
std::variant<Principal, ApiResponse> authenticate(const ApiRequest& req, const std::string& key,
                                                  const std::string& jwt_secret, int64_t now);

}  // namespace tallo::http
