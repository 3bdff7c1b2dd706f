// Last stage of a REST read: rows become PostgREST's answer — the JSON array (or the
// single object), Content-Range, and the status that goes with a requested count.
#pragma once

#include "api.h"
#include "rest/plan.h"
#include "rest/run.h"

namespace tallo::rest {

ApiResponse shape(const Plan& plan, const ReadResult& result);

}  // namespace tallo::rest
