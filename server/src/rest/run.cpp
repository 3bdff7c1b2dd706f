/*
 * Executes a plan: the optional count, the root select, then each visible embed down the tree,
 * filling one `NodeRows` slot per plan node. An embed is fetched by batching the distinct non-null
 * join values from its parent's rows into statements. The returned rows are indexed by their own
 * join value, and shaping later finds each parent's children through that index.
 */
#include "rest/run.h"

#include <unordered_set>

#include "rest/sql.h"

namespace tallo::rest {

namespace {

int count_nodes(const PlanNode& n) {
  int total = 1;
  for (const auto& c : n.children) total += count_nodes(*c);
  return total;
}

void run_embeds(db::Connection& conn, const Plan& plan, const PlanNode& node, ReadResult& out) {
  const auto& parent_rows = out.nodes[node.id].rows;
  for (const auto& child : node.children) {
    // An invisible child, or a parent without rows, is skipped together with its whole subtree,
    // whose slots stay empty.
    if (!child->visible || parent_rows.empty()) continue;
    size_t key_index = child->parent_cell;
    std::vector<db::Value> keys;
    std::unordered_set<std::string> seen;
    for (const auto& row : parent_rows) {
      const db::Value& v = row.cells[key_index];
      if (std::holds_alternative<std::nullptr_t>(v)) continue;
      // Keys are deduplicated by their join text and kept in first-seen order.
      if (seen.insert(key_text(v)).second) keys.push_back(v);
    }
    NodeRows& rows = out.nodes[child->id];
    size_t child_key_index = child->child_cell;
    // 1200 distinct keys give three statements of 500, 500 and 200.
    for (size_t start = 0; start < keys.size(); start += kKeysPerStatement) {
      size_t end = std::min(keys.size(), start + kKeysPerStatement);
      std::vector<db::Value> chunk(keys.begin() + static_cast<std::ptrdiff_t>(start),
                                   keys.begin() + static_cast<std::ptrdiff_t>(end));
      Statement st = select_embed(plan, *child, chunk, conn.dialect());
      db::Result result = conn.query(st.sql, st.params);
      for (auto& row : result.rows) {
        rows.by_key[key_text(row.cells[child_key_index])].push_back(rows.rows.size());
        rows.rows.push_back(std::move(row));
      }
    }
    // Recursing only after every batch has landed gives the grandchildren the child's full row set
    // as their parents.
    run_embeds(conn, plan, *child, out);
  }
}

}  // namespace

std::string key_text(const db::Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "1" : "0";
  return {};
}

ReadResult run_read(db::Connection& conn, const Plan& plan) {
  ReadResult out;
  out.nodes.resize(static_cast<size_t>(count_nodes(plan.root)));
  if (plan.count) {
    Statement st = count_root(plan, conn.dialect());
    db::Result r = conn.query(st.sql, st.params);
    out.total = r.rows.empty() ? 0 : r.rows.front().integer(0);
  }
  Statement st = select_root(plan, conn.dialect());
  out.nodes[0].rows = std::move(conn.query(st.sql, st.params).rows);
  // HEAD answers headers only: the embeds cannot change them.
  if (!plan.head) run_embeds(conn, plan, plan.root, out);
  return out;
}

}  // namespace tallo::rest
