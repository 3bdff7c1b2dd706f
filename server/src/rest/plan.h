// Second stage of a REST read: the parsed request checked against the catalogue and
// the caller's read rules. A plan holds only catalogue names and typed values; the SQL
// stage turns it into statements.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api.h"
#include "catalogue/catalogue.h"
#include "db/db.h"
#include "rest/query.h"

namespace tallo::rest {

// One comparison with its values already converted to the column's stored form.
struct PlanFilter {
  const catalogue::Column* column = nullptr;
  bool negated = false;
  Op op = Op::kEq;
  std::vector<db::Value> values;  // one for comparisons and patterns, any number for `in`
  IsValue is = IsValue::kNull;
};

struct PlanCondition {
  Condition::Kind kind = Condition::Kind::kFilter;
  bool negated = false;
  PlanFilter filter;
  std::vector<PlanCondition> children;
};

struct PlanNode;

struct PlanOrder {
  const catalogue::Column* column = nullptr;
  const PlanNode* relation = nullptr;  // a to-one embed whose column orders the parents
  bool descending = false;
  std::optional<bool> nulls_first;
};

// What a row of a node writes, in select order: a column under a key, or an embed.
struct PlanOutput {
  std::string json_key;  // already escaped and quoted, with the colon: "\"name\":"
  const catalogue::Column* column = nullptr;
  const PlanNode* embed = nullptr;
  size_t cell = 0;  // index of `column` in the node's `fetch`
};

struct PlanNode {
  int id = 0;  // unique in the plan: names the node's SQL alias
  const catalogue::Table* table = nullptr;
  std::string name;  // alias or table name: how filters, order and ranges address it
  bool visible = true;

  // Embeds only: the columns joining to the parent node.
  const catalogue::Column* parent_key = nullptr;
  const catalogue::Column* child_key = nullptr;
  size_t parent_cell = 0;  // index of `parent_key` in the parent's `fetch`
  size_t child_cell = 0;   // index of `child_key` in this node's `fetch`
  bool to_many = false;
  bool inner = false;

  std::vector<PlanOutput> outputs;
  std::vector<PlanCondition> where;  // ANDed
  std::vector<PlanOrder> order;
  std::optional<Range> range;
  std::vector<std::unique_ptr<PlanNode>> children;

  // Every column the SQL stage reads for this node: outputs, then keys of embeds.
  std::vector<const catalogue::Column*> fetch;
  size_t fetch_index(const catalogue::Column* c) const;
};

struct Plan {
  PlanNode root;
  std::string business_id;
  bool head = false;
  bool count = false;
  bool single = false;
};

// Throws `Problem` for unknown tables (404 PGRST205), unknown columns (400 42703),
// relationships that do not exist or are ambiguous (400 PGRST200 / 300 PGRST201),
// filters and orders on embeds not selected (400 PGRST108), values the column cannot
// hold (400 22P02), and a "Locked" refusal when an ended staff session asks for a table
// that needs one.
Plan plan_read(const ReadRequest& req, const access::Context& ctx);

}  // namespace tallo::rest
