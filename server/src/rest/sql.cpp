/*
 * Turns a read plan into parameterised SQL. A `Builder` appends text to one string and values to
 * one list in step, so each `?` in the text matches the next parameter in order. `select_root`,
 * `count_root` and `select_embed` each use a fresh builder and call its pieces in the same order
 * the SQL reads. `where` calls itself for inner embeds, so the whole tree of one statement shares
 * one parameter list.
 */
#include "rest/sql.h"

#include <algorithm>

#include "rest/limits.h"

namespace tallo::rest {

namespace {

using catalogue::quote;

// Holds the statement being built; `take` moves the text and parameters out, so it is called once,
// at the end.
class Builder {
 public:
  Builder(const Plan& plan, const db::Dialect& dialect) : plan_(plan), d_(dialect) {}

  Statement take() { return {std::move(sql_), std::move(params_)}; }

  Builder& raw(std::string_view s) {
    sql_ += s;
    return *this;
  }
  // Writes the placeholder and stores the value together, which keeps the parameter order matching
  // the text order.
  void param(db::Value v) {
    sql_ += '?';
    params_.push_back(std::move(v));
  }

  // Each plan node gets its own alias from its id, for example id 3 gives `t3`, so a nested
  // subquery can still refer to its parent's columns.
  static std::string alias(const PlanNode& n) { return "t" + std::to_string(n.id); }
  static std::string column(const PlanNode& n, const catalogue::Column* c) {
    return alias(n) + "." + quote(c->name);
  }

  void columns(const PlanNode& n) {
    for (size_t i = 0; i < n.fetch.size(); ++i) raw(i ? ", " : "").raw(column(n, n.fetch[i]));
  }

  void from(const PlanNode& n) {
    raw(" FROM ").raw(quote(n.table->name)).raw(" AS ").raw(alias(n));
  }

  // Every condition on `n`'s rows: its business, its filters, and the existence of
  // the rows of its inner embeds.
  void where(const PlanNode& n) {
    // A node the caller may not see matches nothing; no business parameter is bound in this case.
    if (!n.visible) {
      raw("1 = 0");
      return;
    }
    raw(alias(n)).raw(".").raw(quote(n.table->business_column)).raw(" = ");
    param(plan_.business_id);
    for (const auto& c : n.where) {
      raw(" AND ");
      condition(n, c);
    }
    for (const auto& child : n.children) {
      // Only inner embeds filter the parent, by requiring at least one matching child row that
      // meets the child's own conditions.
      if (!child->inner) continue;
      raw(" AND EXISTS (SELECT 1");
      from(*child);
      raw(" WHERE ");
      join(n, *child);
      raw(" AND ");
      where(*child);
      raw(")");
    }
  }

  void join(const PlanNode& parent, const PlanNode& child) {
    raw(column(child, child.child_key)).raw(" = ").raw(column(parent, child.parent_key));
  }

  void order(const PlanNode& n) {
    for (size_t i = 0; i < n.order.size(); ++i) {
      const auto& o = n.order[i];
      raw(i ? ", " : "");
      // Ordering by a column of a related node uses a correlated scalar subquery restricted by
      // that node's own conditions.
      if (o.relation != nullptr) {
        raw("(SELECT ").raw(column(*o.relation, o.column));
        from(*o.relation);
        raw(" WHERE ");
        join(n, *o.relation);
        raw(" AND ");
        where(*o.relation);
        raw(")");
      } else {
        raw(column(n, o.column));
      }
      // PostgreSQL's defaults, written out so SQLite sorts NULLs the same way.
      bool nulls_first = o.nulls_first.value_or(o.descending);
      raw(o.descending ? " DESC" : " ASC").raw(nulls_first ? " NULLS FIRST" : " NULLS LAST");
    }
  }

 private:
  // Negation goes before the group or filter, and a group's children are joined in parentheses, so
  // `or` inside `and` keeps its grouping.
  void condition(const PlanNode& n, const PlanCondition& c) {
    if (c.negated) raw("NOT ");
    if (c.kind == Condition::Kind::kFilter) {
      filter(n, c.filter);
      return;
    }
    raw("(");
    for (size_t i = 0; i < c.children.size(); ++i) {
      if (i) raw(c.kind == Condition::Kind::kAnd ? " AND " : " OR ");
      condition(n, c.children[i]);
    }
    raw(")");
  }

  void filter(const PlanNode& n, const PlanFilter& f) {
    std::string col = column(n, f.column);
    raw(f.negated ? "NOT (" : "(");
    switch (f.op) {
      case Op::kEq:
        compare(col, " = ", f);
        break;
      case Op::kNeq:
        compare(col, " <> ", f);
        break;
      case Op::kGt:
        compare(col, " > ", f);
        break;
      case Op::kGte:
        compare(col, " >= ", f);
        break;
      case Op::kLt:
        compare(col, " < ", f);
        break;
      case Op::kLte:
        compare(col, " <= ", f);
        break;
      // The dialect writes its own LIKE form around the placeholder, so the value is pushed
      // directly instead of through `param`. These operators use only the first value.
      case Op::kLike:
        raw(d_.like(col, "?"));
        params_.push_back(f.values.front());
        break;
      case Op::kIlike:
        raw(d_.ilike(col, "?"));
        params_.push_back(f.values.front());
        break;
      case Op::kIn:
        // SQL does not accept `IN ()`, so an empty list is written as a condition that is always
        // false.
        if (f.values.empty()) {
          raw("1 = 0");
          break;
        }
        raw(col).raw(" IN (");
        for (size_t i = 0; i < f.values.size(); ++i) {
          raw(i ? ", " : "");
          param(f.values[i]);
        }
        raw(")");
        break;
      case Op::kIs:
        raw(col);
        switch (f.is) {
          // Unknown is written the same as NULL.
          case IsValue::kNull:
          case IsValue::kUnknown:
            raw(" IS NULL");
            break;
          case IsValue::kNotNull:
            raw(" IS NOT NULL");
            break;
          case IsValue::kTrue:
            raw(" IS TRUE");
            break;
          case IsValue::kFalse:
            raw(" IS FALSE");
            break;
        }
        break;
    }
    raw(")");
  }

  void compare(const std::string& col, std::string_view op, const PlanFilter& f) {
    raw(col).raw(op);
    param(f.values.front());
  }

  const Plan& plan_;
  const db::Dialect& d_;
  std::string sql_;
  std::vector<db::Value> params_;
};

}  // namespace

Statement select_root(const Plan& plan, const db::Dialect& dialect) {
  const PlanNode& root = plan.root;
  Builder b(plan, dialect);
  b.raw("SELECT ");
  // With no columns to fetch, `1` keeps the select list valid.
  if (root.fetch.empty()) {
    b.raw("1");
  } else {
    b.columns(root);
  }
  b.from(root);
  b.raw(" WHERE ");
  b.where(root);
  if (!root.order.empty()) {
    b.raw(" ORDER BY ");
    b.order(root);
  }
  // A LIMIT is always bound: the requested limit can only lower the page-size cap. A request for
  // limit 10, offset 20 binds 10 and 20.
  int64_t limit = limits::kMaxPageSize;
  int64_t offset = 0;
  if (root.range) {
    if (root.range->limit) limit = std::min(limit, *root.range->limit);
    offset = root.range->offset;
  }
  b.raw(" LIMIT ");
  b.param(limit);
  b.raw(" OFFSET ");
  b.param(offset);
  return b.take();
}

// The same table and conditions as `select_root`, without ORDER BY, LIMIT or OFFSET, so the count
// covers every matching row.
Statement count_root(const Plan& plan, const db::Dialect& dialect) {
  Builder b(plan, dialect);
  b.raw("SELECT COUNT(*)");
  b.from(plan.root);
  b.raw(" WHERE ");
  b.where(plan.root);
  return b.take();
}

Statement select_embed(const Plan& plan, const PlanNode& node, const std::vector<db::Value>& keys,
                       const db::Dialect& dialect) {
  Builder b(plan, dialect);
  // A range on a to-many embed applies to each parent separately, so the rows are numbered per
  // parent key in a wrapped query and filtered by that number.
  bool ranged = node.to_many && node.range.has_value();
  b.raw(ranged ? "SELECT * FROM (SELECT " : "SELECT ");
  b.columns(node);
  if (ranged) {
    b.raw(", ROW_NUMBER() OVER (PARTITION BY ").raw(Builder::column(node, node.child_key));
    if (!node.order.empty()) {
      b.raw(" ORDER BY ");
      b.order(node);
    }
    b.raw(") AS tallo_row");
  }
  b.from(node);
  b.raw(" WHERE ").raw(Builder::column(node, node.child_key)).raw(" IN (");
  for (size_t i = 0; i < keys.size(); ++i) {
    b.raw(i ? ", " : "");
    b.param(keys[i]);
  }
  b.raw(") AND ");
  b.where(node);
  // Row numbers start at 1. With offset 2 and limit 3, each parent keeps rows 3, 4 and 5.
  if (ranged) {
    b.raw(") AS w WHERE w.tallo_row > ");
    b.param(node.range->offset);
    if (node.range->limit) {
      b.raw(" AND w.tallo_row <= ");
      b.param(node.range->offset + *node.range->limit);
    }
    b.raw(" ORDER BY w.tallo_row");
  } else if (!node.order.empty()) {
    b.raw(" ORDER BY ");
    b.order(node);
  }
  return b.take();
}

}  // namespace tallo::rest
