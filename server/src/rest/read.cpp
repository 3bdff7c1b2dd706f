/*
 * Runs one read through its stages of plan, run and shape, and turns any `Problem` thrown along
 * the way, shaping included, into an error response.
 */
#include "rest/read.h"

#include "rest/plan.h"
#include "rest/problem.h"
#include "rest/run.h"
#include "rest/shape.h"

namespace tallo::rest {

ApiResponse problem_response(const Problem& p) {
  ApiResponse resp;
  resp.status = p.status;
  resp.headers["Content-Type"] = "application/json; charset=utf-8";
  // Only a 401 carries the Bearer challenge.
  if (p.status == 401) resp.headers["WWW-Authenticate"] = "Bearer";
  resp.body = p.body();
  return resp;
}

ApiResponse read(db::Connection& conn, const access::Context& ctx, const ReadRequest& req) {
  try {
    Plan plan = plan_read(req, ctx);
    return shape(plan, run_read(conn, plan));
  } catch (const Problem& p) {
    return problem_response(p);
  }
}

}  // namespace tallo::rest
