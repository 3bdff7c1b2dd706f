/*
 * Decides which browser origins get CORS headers and builds those headers. The constructor turns
 * the configured list into a lower-cased set, and a "*" entry switches to allowing any origin.
 * Both `preflight` and `actual` call `allowed`, so a refused origin only ever gets "Vary: Origin".
 */
#include "http/cors.h"

#include <algorithm>

namespace tallo::http {
namespace {

// Used when a preflight names no headers; covers everything supabase-js sends.
constexpr const char* kDefaultAllowHeaders =
    "authorization, apikey, content-type, x-client-info, x-supabase-api-version, "
    "accept-profile, content-profile, prefer, accept, range, x-retry-count, traceparent, "
    "tracestate, baggage, x-tallo-session";

// Lower-cases byte by byte, so origins compare case-insensitively only in ASCII.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Only token characters, commas and spaces may be echoed back in a header.
bool plain_header_list(const std::string& s) {
  // Caps the echoed list at 2048 bytes; an empty string passes this check, so the caller tests
  // emptiness on its own.
  return s.size() <= 2048 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '-' || c == '_' || c == ',' || c == ' ' || c == '.';
         });
}

}  // namespace

Cors::Cors(const std::set<std::string>& origins) {
  for (const auto& o : origins) {
    // A "*" entry is not stored as an origin, and empty entries are dropped.
    if (o == "*")
      any_ = true;
    else if (!o.empty())
      origins_.insert(lower(o));
  }
}

bool Cors::allowed(const std::string& origin) const {
  // A request with no Origin header is never treated as cross-origin, even when any origin is
  // allowed.
  if (origin.empty()) return false;
  return any_ || origins_.count(lower(origin)) > 0;
}

std::map<std::string, std::string> Cors::preflight(const std::string& origin,
                                                   const std::string& request_headers) const {
  std::map<std::string, std::string> h{{"Vary", "Origin"}};
  if (!allowed(origin)) return h;
  // Echoes the origin as the client sent it, not the lower-cased form that was matched.
  h["Access-Control-Allow-Origin"] = any_ ? "*" : origin;
  h["Access-Control-Allow-Methods"] = "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS";
  // A plain Access-Control-Request-Headers list is echoed back as given, so custom headers pass;
  // anything else falls back to the fixed default list.
  h["Access-Control-Allow-Headers"] = !request_headers.empty() && plain_header_list(request_headers)
                                          ? request_headers
                                          : kDefaultAllowHeaders;
  // 86400 seconds is one day of preflight caching.
  h["Access-Control-Max-Age"] = "86400";
  return h;
}

std::map<std::string, std::string> Cors::actual(const std::string& origin) const {
  std::map<std::string, std::string> h{{"Vary", "Origin"}};
  if (!allowed(origin)) return h;
  h["Access-Control-Allow-Origin"] = any_ ? "*" : origin;
  h["Access-Control-Expose-Headers"] =
      "Content-Range, Range-Unit, Content-Profile, Location, Preference-Applied, "
      "X-Supabase-Api-Version, Retry-After, Server-Timing";
  return h;
}

}  // namespace tallo::http
