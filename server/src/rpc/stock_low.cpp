// `low_stock`: a store's items at or below their reorder point (5 when an item has none),
// most short first. It answers what the item and stock reads would show the caller: an
// empty list to staff who may not read them, as row-level rules would.
#include "access/rules.h"
#include "rpc/errors.h"
#include "rpc/stock.h"
#include "rpc/stock_amounts.h"

namespace tallo::rpc {
namespace {

constexpr int64_t kDefaultReorderPoint = 5;

bool may_read(const access::Context& ctx) {
  return access::visibility(ctx, "products") == access::Visibility::kRows &&
         access::visibility(ctx, "store_stock") == access::Visibility::kRows;
}

}  // namespace

// Inactive items are left out: they are off sale and no one restocks them.
Result low_stock(Call& call) {
  call.require_session();
  const std::string store = call.args.id("p_store");
  nlohmann::json rows = nlohmann::json::array();
  if (!may_read(call.ctx)) return rows;
  db::Result r = call.conn.query(
      "SELECT p.id, p.name, p.sku, COALESCE(s.qty, 0) AS qty, "
      "COALESCE(p.reorder_point, ?) * 100 AS point "
      "FROM products p LEFT JOIN store_stock s ON s.store_id = p.store_id AND s.product_id = p.id "
      "WHERE p.store_id = ? AND p.business_id = ? AND p.active "
      "AND COALESCE(s.qty, 0) <= COALESCE(p.reorder_point, ?) * 100 "
      "ORDER BY COALESCE(p.reorder_point, ?) * 100 - COALESCE(s.qty, 0) DESC, p.name, p.id",
      {kDefaultReorderPoint, store, call.business(), kDefaultReorderPoint, kDefaultReorderPoint});
  for (const auto& row : r.rows) {
    const int64_t qty = row.integer(3);
    const int64_t point = row.integer(4);
    rows.push_back({{"product_id", row.text(0)},
                    {"name", row.text(1)},
                    {"sku", row.opt_text(2).value_or("")},
                    {"qty", amount_json(qty)},
                    {"reorder_point", amount_json(point)},
                    {"shortfall", amount_json(point - qty)}});
  }
  return rows;
}

}  // namespace tallo::rpc
