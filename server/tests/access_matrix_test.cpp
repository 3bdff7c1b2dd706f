// The read rules as a generated matrix: every table × who is asking (account alone,
// staff with each single permission, owner, ended session) × own and other business,
// read through the real engine on a database holding both businesses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "access/rules.h"
#include "rest_fixture.h"

namespace tallo::testing {
namespace {

using nlohmann::json;

const std::vector<std::string> kCodes = {
    "sell",       "stock",      "approvals",      "money",      "staff",      "locations",
    "view_sales", "view_stock", "view_approvals", "view_money", "view_staff", "view_locations"};

struct Who {
  std::string label;
  access::Context ctx;
};

class AccessMatrix : public RestDb {
 protected:
  std::vector<Who> everyone(const FixtureBusiness& biz) {
    std::vector<Who> out = {{"account", account(biz)}, {"owner", owner(biz)}};
    for (const auto& code : kCodes) out.push_back({"staff+" + code, staff(biz, {code})});
    out.push_back({"staff+none", staff(biz, {})});
    return out;
  }

  // Which rows of business `biz` the generic fixture holds for `table`.
  static size_t rows_of(std::string_view table) { return table == "stores" ? 2 : 1; }
};

// Expected from the rule table itself, so the matrix checks the engine applies it.
bool expected_visible(const access::Context& ctx, std::string_view table) {
  const auto* rule = access::read_rule(table);
  if (rule == nullptr) return false;
  if (rule->before_unlock) return true;
  if (!ctx.has_staff()) return false;
  if (ctx.owner || rule->any_of.empty()) return true;
  for (auto code : rule->any_of) {
    if (ctx.permissions.count(std::string(code))) return true;
  }
  return false;
}

TEST_F(AccessMatrix, EveryTableForEveryoneOnlyOwnBusiness) {
  for (const auto& table : catalogue::tables()) {
    ASSERT_NE(access::read_rule(table.name), nullptr) << table.name << " has no read rule";
    for (const auto& who : everyone(a_)) {
      SCOPED_TRACE(std::string(table.name) + " as " + who.label);
      ApiResponse resp =
          get(who.ctx, std::string(table.name), "select=*", {{"prefer", "count=exact"}});
      ASSERT_EQ(resp.status, 200) << resp.body;
      auto rows = json::parse(resp.body);
      size_t want = expected_visible(who.ctx, table.name) ? rows_of(table.name) : 0;
      EXPECT_EQ(rows.size(), want);
      EXPECT_EQ(resp.body.find(b_.id), std::string::npos) << "other business leaked";
      EXPECT_EQ(resp.headers["Content-Range"].substr(resp.headers["Content-Range"].find('/')),
                "/" + std::to_string(want));
    }
  }
}

TEST_F(AccessMatrix, FiltersCannotReachAnotherBusiness) {
  // Asking for the other business's rows by id finds nothing, on the root and in embeds.
  for (const auto& table : catalogue::tables()) {
    if (table.column("id") == nullptr || !b_.ids.count(std::string(table.name))) continue;
    SCOPED_TRACE(table.name);
    ApiResponse resp = get(owner(a_), std::string(table.name),
                           "select=id&id=eq." + b_.ids.at(std::string(table.name)));
    EXPECT_EQ(resp.body, "[]");
  }
  ApiResponse embed = get(owner(a_), "sales",
                          "select=id,sale_items(id)&sale_items.sale_id=eq." + b_.ids.at("sales"));
  EXPECT_EQ(embed.body.find(b_.id), std::string::npos);
}

TEST_F(AccessMatrix, EmbedsOfHiddenTablesAreEmptyNotErrors) {
  // Staff with sales access but not money: the costs embed is null, the sale is there;
  // an inner embed of the hidden table drops the row, as row-level security would.
  auto ctx = staff(a_, {"view_sales"});
  auto body = json::parse(
      get(ctx, "sale_items", "select=name,sale_item_costs(cost),sales(number)&order=name").body);
  ASSERT_EQ(body.size(), 1u);
  EXPECT_TRUE(body[0]["sale_item_costs"].is_null());
  EXPECT_EQ(body[0]["sales"]["number"], 1);
  EXPECT_EQ(get(ctx, "sale_items", "select=name,sale_item_costs!inner(cost)").body, "[]");
  // Before unlock the account reads its stores but not their sales.
  auto stores = json::parse(get(account(a_), "stores", "select=name,sales(id)&limit=1").body);
  EXPECT_EQ(stores[0]["sales"], json::array());
}

TEST_F(AccessMatrix, EndedSessionIsLockedAndAnonymousIsRefused) {
  access::Context ended = account(a_);
  ended.session_ended = true;
  ApiResponse locked = get(ended, "sales", "select=id");
  EXPECT_EQ(locked.status, 400);
  EXPECT_NE(json::parse(locked.body)["message"].get<std::string>().find("Locked"),
            std::string::npos);
  // Account-level tables stay readable so the PIN screen can show.
  EXPECT_EQ(get(ended, "stores", "select=id").status, 200);

  ApiResponse anon = get(access::Context{}, "stores", "select=id");
  EXPECT_EQ(anon.status, 401);
  EXPECT_EQ(json::parse(anon.body)["code"], "42501");
}

}  // namespace
}  // namespace tallo::testing
