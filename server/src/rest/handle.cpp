/*
 * Entry point for one REST table request. Methods other than GET and HEAD are refused without
 * touching the database. A read is parsed, then run by rest::read inside db.read with the access
 * context resolved for the caller on that connection. Every failure becomes a PostgREST-style
 * problem response, and database details go only to standard error.
 */
#include <cstdio>

#include "access/rules.h"
#include "api.h"
#include "catalogue/catalogue.h"
#include "rest/plan.h"
#include "rest/problem.h"
#include "rest/read.h"
#include "rest/request.h"
#include "rest/run.h"
#include "rest/shape.h"

namespace tallo::rest {

// Writes are never made through tables: every change goes through a procedure, so a
// table write is refused the way row-level security refuses it.
static ApiResponse refuse_write(const Principal& who, const std::string& table) {
  // An unknown table gets 404 before the write refusal, so the status does not hint at whether
  // writes exist. Otherwise a signed-in caller gets 403 and an anonymous one 401.
  if (catalogue::find_table(table) == nullptr) {
    return problem_response(Problem(
        404, "PGRST205", "Could not find the table 'public." + table + "' in the schema cache"));
  }
  return problem_response(
      Problem(who.authenticated() ? 403 : 401, "42501",
              "new row violates row-level security policy for table \"" + table + "\""));
}

ApiResponse handle(db::Database& db, const Principal& who, const ApiRequest& req) {
  if (req.method != "GET" && req.method != "HEAD") return refuse_write(who, req.path);
  try {
    ReadRequest parsed = parse_request(req);
    ApiResponse resp;
    db.read([&](db::Connection& conn) { resp = read(conn, access::resolve(conn, who), parsed); });
    // HEAD runs the same read so the status matches GET; only the body is dropped.
    if (parsed.head) resp.body.clear();
    return resp;
  } catch (const Problem& p) {
    return problem_response(p);
  } catch (const db::Error& e) {
    std::fprintf(stderr, "tallo: rest read of %s failed: %s\n", req.path.c_str(), e.what());
    // Connection and busy errors give 503 so a client may retry; every other database error gives
    // 500.
    if (e.kind == db::Error::Kind::kConnection || e.kind == db::Error::Kind::kBusy) {
      return problem_response(
          Problem(503, "PGRST001", "Database client error. Retrying the connection."));
    }
    return problem_response(Problem(500, "XX000", "Internal server error"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tallo: rest read of %s failed: %s\n", req.path.c_str(), e.what());
    return problem_response(Problem(500, "XX000", "Internal server error"));
  }
}

}  // namespace tallo::rest
