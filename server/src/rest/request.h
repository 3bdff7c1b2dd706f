// First stage of a REST read: the raw query string and headers become a typed
// `ReadRequest`. Pure: no catalogue, no database.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api.h"
#include "rest/query.h"

namespace tallo::rest {

// `application/x-www-form-urlencoded` decoding as PostgREST does it: `&` and `;`
// separate parameters, `+` is a space, `%XY` a byte (kept literally when malformed).
// Parameters without `=` are dropped. Throws a 400 Problem on invalid UTF-8.
std::vector<std::pair<std::string, std::string>> decode_query(std::string_view raw);

Query parse_query(std::string_view raw);

// Everything a GET/HEAD read asks for. Throws `Problem` on malformed input.
ReadRequest parse_request(const ApiRequest& req);

}  // namespace tallo::rest
