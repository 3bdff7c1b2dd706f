// Fourth stage of a REST read: the plan's statements run on one connection inside the
// caller's read transaction. Only this stage touches the database.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/db.h"
#include "rest/plan.h"

namespace tallo::rest {

struct NodeRows {
  std::vector<db::Row> rows;
  // Embeds only: row indexes by the value of the node's join column, in row order.
  std::unordered_map<std::string, std::vector<size_t>> by_key;
};

struct ReadResult {
  std::vector<NodeRows> nodes;  // indexed by PlanNode::id
  std::optional<int64_t> total;
};

// Parent key values are sent this many at a time when reading an embed.
inline constexpr size_t kKeysPerStatement = 500;

// The join form of a key value: text as is, integers in decimal.
std::string key_text(const db::Value& v);

ReadResult run_read(db::Connection& conn, const Plan& plan);

}  // namespace tallo::rest
