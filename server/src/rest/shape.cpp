/*
 * Turns a read's rows into the HTTP answer: status, Content-Range and media type first, then the
 * JSON body unless the request is HEAD. Each row is written by walking its node's outputs in
 * select order. An embed output looks up its children through the child slot's `by_key` index,
 * using the parent row's join value, and recurses into those rows.
 */
#include "rest/shape.h"

#include "catalogue/wire.h"
#include "rest/problem.h"

namespace tallo::rest {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kObject = "application/vnd.pgrst.object+json; charset=utf-8";

void append_row(std::string& out, const Plan& plan, const ReadResult& result, const PlanNode& node,
                const db::Row& row);

void append_embed(std::string& out, const Plan& plan, const ReadResult& result,
                  const PlanNode& parent, const PlanNode& child, const db::Row& row) {
  const db::Value& key = row.cells[child.parent_cell];
  const NodeRows& rows = result.nodes[static_cast<size_t>(child.id)];
  const std::vector<size_t>* matches = nullptr;
  // A null join value never matches, so it yields `null` for a to-one embed and `[]` for a to-many
  // one.
  if (!std::holds_alternative<std::nullptr_t>(key)) {
    auto it = rows.by_key.find(key_text(key));
    if (it != rows.by_key.end()) matches = &it->second;
  }
  if (!child.to_many) {
    if (matches == nullptr) {
      out += "null";
    } else {
      // If several rows match a to-one embed, only the first is written.
      append_row(out, plan, result, child, rows.rows[matches->front()]);
    }
    return;
  }
  out += '[';
  if (matches != nullptr) {
    for (size_t i = 0; i < matches->size(); ++i) {
      if (i) out += ',';
      append_row(out, plan, result, child, rows.rows[(*matches)[i]]);
    }
  }
  out += ']';
}

void append_row(std::string& out, const Plan& plan, const ReadResult& result, const PlanNode& node,
                const db::Row& row) {
  out += '{';
  bool first = true;
  for (const auto& o : node.outputs) {
    if (!first) out += ',';
    first = false;
    out += o.json_key;
    if (o.column != nullptr) {
      catalogue::append_json(out, *o.column, row.cells[o.cell]);
    } else {
      append_embed(out, plan, result, node, *o.embed, row);
    }
  }
  out += '}';
}

}  // namespace

ApiResponse shape(const Plan& plan, const ReadResult& result) {
  const auto& rows = result.nodes.front().rows;
  int64_t offset = plan.root.range ? plan.root.range->offset : 0;
  auto n = static_cast<int64_t>(rows.size());

  // An offset equal to the total is allowed and returns an empty page; offset 50 against 40 rows
  // is refused.
  if (result.total && offset > *result.total) {
    throw Problem(416, "PGRST103", "Requested range not satisfiable",
                  "An offset of " + std::to_string(offset) + " was requested, but there are only " +
                      std::to_string(*result.total) + " rows.");
  }
  if (plan.single && n != 1) {
    throw Problem(406, "PGRST116", "Cannot coerce the result to a single JSON object",
                  "The result contains " + std::to_string(n) + " rows");
  }

  ApiResponse resp;
  bool has_range = n > 0 && !(result.total && *result.total == 0);
  std::string range =
      has_range ? std::to_string(offset) + "-" + std::to_string(offset + n - 1) : "*";
  resp.headers["Content-Range"] =
      range + "/" + (result.total ? std::to_string(*result.total) : "*");
  resp.headers["Content-Type"] = plan.single ? kObject : kJson;
  // 206 only when a count was taken and fewer rows than the total came back.
  resp.status = result.total && n < *result.total ? 206 : 200;
  if (plan.head) return resp;

  std::string& out = resp.body;
  if (plan.single) {
    append_row(out, plan, result, plan.root, rows.front());
    return resp;
  }
  out += '[';
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) out += ',';
    append_row(out, plan, result, plan.root, rows[i]);
    // Size the buffer once from the first row rather than growing it row by row.
    if (i == 0) out.reserve(out.size() * rows.size() * 9 / 8 + 64);
  }
  out += ']';
  return resp;
}

}  // namespace tallo::rest
