// The planner and the SQL it builds: catalogue identifiers quoted, every value bound,
// the business condition on every table of the statement.
#include <gtest/gtest.h>

#include "rest/plan.h"
#include "rest/problem.h"
#include "rest/request.h"
#include "rest/sql.h"

namespace tallo::rest {
namespace {

// Business of the context below. It is always the first bound parameter, because every table in a
// statement is restricted by business_id.
const char* kBiz = "00000000-0000-4000-8001-000000000000";

// The owner flag makes every table visible. HiddenTablesMatchNothing clears it to show the
// opposite case.
access::Context owner() {
  access::Context ctx;
  ctx.user_id = "user";
  ctx.business_id = kBiz;
  ctx.staff_id = "staff";
  ctx.owner = true;
  return ctx;
}

// Builds a GET request with no headers and an empty body, parses it and plans a read. A bad query
// makes this throw Problem before any SQL exists.
Plan plan_of(const std::string& table, const std::string& query, access::Context ctx = owner()) {
  ApiRequest req{"GET", table, query, {}, ""};
  return plan_read(parse_request(req), ctx);
}

// Renders a bound value only for comparison in these tests. Strings are wrapped in quotes without
// escaping, so the injection text in the first case appears verbatim. Any other alternative
// renders as null.
std::string render(const db::Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return "'" + *s + "'";
  if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  return "null";
}

// Joins the rendered parameters with ", " in binding order, which is the order of the ? marks in
// the SQL.
std::string params(const Statement& st) {
  std::string out;
  for (const auto& v : st.params) out += (out.empty() ? "" : ", ") + render(v);
  return out;
}

struct Case {
  const char* table;
  const char* query;
  const char* sql;
  const char* params;
};

// Uses the SQLite dialect. Unless a limit is given, the root gets LIMIT 100000 OFFSET 0. Decimal
// filters are bound as hundredths: price gte.12.5 becomes 1250 and qty gt.1 becomes 100. A uuid in
// a filter is bound in lower case. ilike *a* becomes tallo_ilike with '%a%'. An !inner embed turns
// into EXISTS, which repeats the business condition on the child table.
TEST(RestSql, RootStatementsQuoteNamesAndBindValues) {
  const db::Dialect sqlite{db::Engine::kSqlite};
  const Case cases[] = {
      {"products", "select=id,name&name=eq.x%27)%3B+DROP+TABLE+products%3B--",
       "SELECT t0.\"id\", t0.\"name\" FROM \"products\" AS t0 WHERE t0.\"business_id\" = ? AND "
       "(t0.\"name\" = ?) LIMIT ? OFFSET ?",
       "'00000000-0000-4000-8001-000000000000', 'x'); DROP TABLE products;--', 100000, 0"},
      {"products",
       "select=%22a%5C%22b%22:name&price=gte.12.5&order=name.desc,sku.nullsfirst&limit=5&offset=10",
       "SELECT t0.\"name\" FROM \"products\" AS t0 WHERE t0.\"business_id\" = ? AND "
       "(t0.\"price\" >= ?) ORDER BY t0.\"name\" DESC NULLS FIRST, t0.\"sku\" ASC NULLS FIRST "
       "LIMIT ? OFFSET ?",
       "'00000000-0000-4000-8001-000000000000', 1250, 5, 10"},
      {"products", "select=id&id=not.in.(00000000-0000-4000-8001-00000000000A,x)&active=is.true",
       nullptr, nullptr},
      {"products",
       "select=id&id=in.(00000000-0000-4000-8001-00000000000A)&or=(name.ilike.*a*,not.and(active."
       "is.false,sku.is.null))",
       "SELECT t0.\"id\" FROM \"products\" AS t0 WHERE t0.\"business_id\" = ? AND (t0.\"id\" IN "
       "(?)) AND ((tallo_ilike(t0.\"name\", ?)) OR NOT ((t0.\"active\" IS FALSE) AND (t0.\"sku\" "
       "IS "
       "NULL))) LIMIT ? OFFSET ?",
       "'00000000-0000-4000-8001-000000000000', '00000000-0000-4000-8001-00000000000a', '%a%', "
       "100000, 0"},
      {"sales", "select=id,sale_items!inner(id)&sale_items.qty=gt.1",
       "SELECT t0.\"id\" FROM \"sales\" AS t0 WHERE t0.\"business_id\" = ? AND EXISTS (SELECT 1 "
       "FROM \"sale_items\" AS t1 WHERE t1.\"sale_id\" = t0.\"id\" AND t1.\"business_id\" = ? AND "
       "(t1.\"qty\" > ?)) LIMIT ? OFFSET ?",
       "'00000000-0000-4000-8001-000000000000', '00000000-0000-4000-8001-000000000000', 100, "
       "100000, 0"},
      {"sale_items", "select=name,sales(number)&order=sales(number).desc",
       "SELECT t0.\"name\", t0.\"sale_id\" FROM \"sale_items\" AS t0 WHERE t0.\"business_id\" = ? "
       "ORDER BY (SELECT t1.\"number\" FROM \"sales\" AS t1 WHERE t1.\"id\" = t0.\"sale_id\" AND "
       "t1.\"business_id\" = ?) DESC NULLS FIRST LIMIT ? OFFSET ?",
       "'00000000-0000-4000-8001-000000000000', '00000000-0000-4000-8001-000000000000', 100000, "
       "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "?" + c.query);
    // A null sql marks a case that must fail while planning, not while rendering.
    if (c.sql == nullptr) {
      EXPECT_THROW(plan_of(c.table, c.query), Problem);  // 'x' is no uuid
      continue;
    }
    // Only the root statement is built here. Embedded rows are read by separate statements, as the
    // next test shows.
    Statement st = select_root(plan_of(c.table, c.query), sqlite);
    EXPECT_EQ(st.sql, c.sql);
    EXPECT_EQ(params(st), c.params);
  }
}

// Uses the Postgres dialect. The embed is read for a batch of parent keys, here s1 and s2.
// ROW_NUMBER is partitioned by sale_id, so limit=2 applies per sale, not to the whole batch. With
// offset 0 the window becomes tallo_row > 0 AND tallo_row <= 2, and the rows come back in window
// order. An ascending order with no nulls option gets NULLS LAST.
TEST(RestSql, EmbedsReadByParentKeysWithPerParentRanges) {
  const db::Dialect pg{db::Engine::kPostgres};
  Plan plan = plan_of("sales",
                      "select=id,sale_items(name)&sale_items.name=like.A*&sale_items.order=line_no&"
                      "sale_items.limit=2");
  // sale_items is the only embed in this select, so it is the first child of the root.
  const PlanNode& lines = *plan.root.children.front();
  Statement st = select_embed(plan, lines, {std::string("s1"), std::string("s2")}, pg);
  EXPECT_EQ(st.sql,
            "SELECT * FROM (SELECT t1.\"name\", t1.\"sale_id\", ROW_NUMBER() OVER (PARTITION BY "
            "t1.\"sale_id\" ORDER BY t1.\"line_no\" ASC NULLS LAST) AS tallo_row FROM "
            "\"sale_items\" AS t1 WHERE t1.\"sale_id\" IN (?, ?) AND t1.\"business_id\" = ? AND "
            "((t1.\"name\") LIKE (?))) AS w WHERE w.tallo_row > ? AND w.tallo_row <= ? ORDER BY "
            "w.tallo_row");
  EXPECT_EQ(params(st), "'s1', 's2', '00000000-0000-4000-8001-000000000000', 'A%', 0, 2");
}

// A non-owner with only the sell permission cannot see sale_item_costs, though the root table
// stays visible. The hidden table is not refused. Its condition becomes 1 = 0, so with !inner the
// EXISTS is false and the count finds no rows.
TEST(RestSql, HiddenTablesMatchNothing) {
  access::Context cashier = owner();
  cashier.owner = false;
  cashier.permissions = {"sell"};
  Plan plan = plan_of("sale_items", "select=name,sale_item_costs!inner(cost)", cashier);
  EXPECT_TRUE(plan.root.visible);
  EXPECT_FALSE(plan.root.children.front()->visible);
  Statement st = count_root(plan, db::Dialect{db::Engine::kSqlite});
  EXPECT_NE(st.sql.find("EXISTS (SELECT 1 FROM \"sale_item_costs\" AS t1 WHERE t1.\"sale_item_id\" "
                        "= t0.\"id\" AND 1 = 0)"),
            std::string::npos)
      << st.sql;
}

}  // namespace
}  // namespace tallo::rest
