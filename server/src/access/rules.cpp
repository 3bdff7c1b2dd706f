/*
 * Decides which rows of each table a request may read, from the Context that resolve builds for
 * the request. read_rules builds the rule list once, on first use. read_rule finds a table's rule
 * by name. visibility applies its checks in a fixed order: the table has a rule and the account
 * has a business, then tables open before unlock, then a live staff session, then the rule's
 * permission codes. A table with no rule, or an account with no business, always gets kNone.
 */
#include "access/rules.h"

namespace tallo::access {

namespace {

// Codes by area, as the screens that show each table open it: either code of an area
// opens its pages. Sales records are also read by the approvals pages and the money
// reports; item records by the till, the stock pages and the reports.
constexpr std::string_view kSell = "sell", kViewSales = "view_sales";
constexpr std::string_view kStock = "stock", kViewStock = "view_stock";
constexpr std::string_view kApprovals = "approvals", kViewApprovals = "view_approvals";
constexpr std::string_view kMoney = "money", kViewMoney = "view_money";

// Each shared list names both the change code and the view code of every area it covers, because
// either code of an area opens its tables; several tables reuse one list.
const std::vector<std::string_view> kSalesRecords = {kSell,          kViewSales, kApprovals,
                                                     kViewApprovals, kMoney,     kViewMoney};
const std::vector<std::string_view> kItems = {kSell,      kViewSales,     kStock, kViewStock,
                                              kApprovals, kViewApprovals, kMoney, kViewMoney};
const std::vector<std::string_view> kStockLevels = {kSell,      kViewSales, kStock,
                                                    kViewStock, kMoney,     kViewMoney};
const std::vector<std::string_view> kStockRecords = {kStock, kViewStock, kMoney, kViewMoney};
const std::vector<std::string_view> kStockWork = {kStock, kViewStock};
const std::vector<std::string_view> kCollections = {kSell, kViewSales, kStock, kViewStock};
const std::vector<std::string_view> kDrawer = {kSell, kViewSales, kMoney, kViewMoney};
const std::vector<std::string_view> kCosts = {kMoney, kViewMoney};
const std::vector<std::string_view> kExpenses = {kSell, kMoney, kViewMoney};

}  // namespace

const std::vector<ReadRule>& read_rules() {
  // A function-local static is built once, on the first call. Every string_view in it points at a
  // string literal, so the views never dangle.
  static const std::vector<ReadRule> rules = {
      {"businesses", true, {}},
      {"stores", true, {}},
      {"store_payment_methods", true, {}},
      // Names of colleagues appear on sales, shifts, movements and expenses alike.
      {"staff", false, {}},
      {"products", false, kItems},
      {"product_costs", false, kCosts},
      {"store_stock", false, kStockLevels},
      {"stock_movements", false, kStockRecords},
      {"collections", false, kCollections},
      {"product_collections", false, kCollections},
      {"cash_shifts", false, kDrawer},
      {"cash_moves", false, kDrawer},
      {"sales", false, kSalesRecords},
      {"sale_items", false, kSalesRecords},
      {"payments", false, kSalesRecords},
      {"refunds", false, kSalesRecords},
      {"refund_items", false, kSalesRecords},
      {"sale_item_costs", false, kCosts},
      {"stock_takes", false, kStockWork},
      {"stock_take_lines", false, kStockWork},
      {"stock_transfers", false, kStockWork},
      {"stock_transfer_lines", false, kStockWork},
      {"expenses", false, kExpenses},
  };
  return rules;
}

// This is a linear scan, and the first rule with the table's name wins. Each name appears once in
// the list.
const ReadRule* read_rule(std::string_view table) {
  for (const auto& rule : read_rules()) {
    if (rule.table == table) return &rule;
  }
  return nullptr;
}

Visibility visibility(const Context& ctx, std::string_view table) {
  const ReadRule* rule = read_rule(table);
  // The business check comes before the before_unlock check, so an account that has not set up its
  // business cannot read even the till's start-up tables.
  if (rule == nullptr || !ctx.business_id) return Visibility::kNone;
  // Before-unlock tables are readable whether a staff session is live, ended or absent. For
  // example, "stores" with an ended token still gives kRows.
  if (rule->before_unlock) return Visibility::kRows;
  // Without a live session, kLocked is returned only when a token was presented and failed to
  // resolve, so the till can ask for the PIN again. For example, "products" with an ended token
  // gives kLocked, and with no token gives kNone.
  if (!ctx.has_staff()) return ctx.session_ended ? Visibility::kLocked : Visibility::kNone;
  // Only "staff" has an empty list here, so any live session reads it.
  if (rule->any_of.empty()) return Visibility::kRows;
  for (auto code : rule->any_of) {
    // can() is true for the owner whatever the list holds. Otherwise one matching code is enough.
    if (ctx.can(std::string(code))) return Visibility::kRows;
  }
  return Visibility::kNone;
}

}  // namespace tallo::access
