// The REST read engine below the HTTP edge: `rest::handle` (api.h) parses, resolves the
// caller inside a read transaction and calls `read`; tests call `read` directly with a
// context of their own.
#pragma once

#include "api.h"
#include "rest/query.h"

namespace tallo::rest {

struct Problem;
// PostgREST's error answer for a refusal.
ApiResponse problem_response(const Problem& p);

// Plans, runs and shapes one parsed read; refusals come back as error responses.
ApiResponse read(db::Connection& conn, const access::Context& ctx, const ReadRequest& req);

}  // namespace tallo::rest
