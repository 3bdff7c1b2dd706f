// Reading raw query strings (form encoding: '+' is a space, then percent-decoding).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tallo::http {

// Form-decodes one component; malformed escapes are kept as they are.
std::string form_decode(std::string_view s);
// Form-encodes one component (what URLSearchParams does).
std::string form_encode(std::string_view s);
// The first value of `name` in a raw query string.
std::optional<std::string> query_param(std::string_view query, std::string_view name);
// The query's keys with their values left out ("grant_type=&redirect_to="), for logs.
std::string query_keys_only(std::string_view query);

}  // namespace tallo::http
