// Third stage of a REST read: SQL text from a plan. Identifiers come only from the
// catalogue through `catalogue::quote`; every value, including the business id, limits
// and offsets, is a bound parameter.
#pragma once

#include <string>
#include <vector>

#include "db/db.h"
#include "rest/plan.h"

namespace tallo::rest {

struct Statement {
  std::string sql;
  std::vector<db::Value> params;
};

// The root rows, in order, limited (at most limits::kMaxPageSize), columns as
// `plan.root.fetch`.
Statement select_root(const Plan& plan, const db::Dialect& dialect);
// The number of root rows the request matches, ignoring limit and offset.
Statement count_root(const Plan& plan, const db::Dialect& dialect);
// The rows of `node` (an embed) that join the given parent key values, columns as
// `node.fetch` followed, when the embed has a range, by a row number to ignore.
Statement select_embed(const Plan& plan, const PlanNode& node, const std::vector<db::Value>& keys,
                       const db::Dialect& dialect);

}  // namespace tallo::rest
