// The seams between the server's stages. The HTTP edge (http/) authenticates the
// request into a `Principal`, then hands a transport-neutral `ApiRequest` to the REST
// engine (rest/) or the procedure dispatcher (rpc/), which answer an `ApiResponse`.
// Only these types cross area boundaries.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "db/db.h"

namespace tallo {

struct ApiRequest {
  std::string method;                         // "GET", "HEAD", "POST", ...
  std::string path;                           // after the service prefix, e.g. "products" or "rpc/checkout_ref"
  std::string query;                          // raw query string without '?', still percent-encoded
  std::map<std::string, std::string> headers; // names lower-cased
  std::string body;
};

struct ApiResponse {
  int status = 200;
  std::map<std::string, std::string> headers;
  std::string body;
};

// Who is calling, as established by the edge from the apikey and Authorization
// headers. `user_id` is the verified `sub` of an account access token; empty for the
// anonymous role. `staff_token` is the raw "x-tallo-session" header, unverified.
struct Principal {
  std::string user_id;
  std::string email;
  std::optional<std::string> staff_token;
  bool authenticated() const { return !user_id.empty(); }
};

namespace access {

// What a request may see, resolved once per request inside its transaction.
struct Context {
  std::string user_id;
  std::optional<std::string> business_id;  // none until the account has set up its business
  // Set only when a live staff session of this business was presented.
  std::optional<std::string> staff_id;
  std::optional<std::string> session_id;
  bool owner = false;
  std::set<std::string> permissions;  // the twelve codes; the owner holds all of them
  std::optional<std::string> store_id;  // a staff member bound to one store
  // True when a staff token was presented but is unknown, ended, expired or revoked.
  bool session_ended = false;

  bool has_staff() const { return staff_id.has_value(); }
  bool can(const std::string& code) const { return owner || permissions.count(code) > 0; }
};

// Resolves the business and staff session of `principal` (token from the header, or
// `p_token` when a procedure passes one). Implemented by the staff-session area.
Context resolve(db::Connection& conn, const Principal& principal,
                const std::optional<std::string>& p_token = std::nullopt);

}  // namespace access

namespace rest {
// GET/HEAD reads over the catalogue's tables; every other method is refused the way
// PostgREST refuses a write under row-level security.
ApiResponse handle(db::Database& db, const Principal& who, const ApiRequest& req);
}  // namespace rest

namespace rpc {
// POST /rest/v1/rpc/<name>: JSON named arguments in, JSON result out.
ApiResponse handle(db::Database& db, const Principal& who, const std::string& name,
                   const ApiRequest& req);
}  // namespace rpc

}  // namespace tallo
