/*
 * Prices a sale's lines from three queries, each binding the request's product ids in an IN list:
 * the store's products, each product's largest collection discount, and each product's unit cost.
 * Their rows go into maps keyed by product id. One pass over the request then builds the priced
 * lines in cart order, refusing any product the store lacks or that is off sale.
 */
#include "rpc/sale_lines.h"

#include <algorithm>
#include <map>

#include "rpc/errors.h"

namespace tallo::rpc {
namespace {

// One comma-separated marker per bound id, so 3 gives "?, ?, ?".
std::string placeholders(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += i == 0 ? "?" : ", ?";
  return out;
}

// One query per table with the sale's ids bound after `leading`.
db::Result by_ids(db::Connection& conn, const std::string& sql_head, const std::string& sql_tail,
                  std::vector<db::Value> leading, const SaleRequest& req) {
  // The ids follow the leading values in cart order and match the markers that placeholders
  // writes.
  for (const auto& l : req.items) leading.emplace_back(l.product_id);
  return conn.query(sql_head + " (" + placeholders(req.items.size()) + ")" + sql_tail, leading);
}

}  // namespace

std::vector<PricedLine> price_lines(db::Connection& conn, const std::string& business_id,
                                    const SaleRequest& req, bool replayed) {
  struct Item {
    std::string name;
    int64_t price;
    bool active;
  };
  std::map<std::string, Item> items;
  for (const auto& row : by_ids(conn,
                                "SELECT id, name, price, active FROM products "
                                "WHERE business_id = ? AND store_id = ? AND id IN",
                                "", {business_id, req.store_id}, req)
                             .rows) {
    // A product of another store or business returns no row, so it is missing from this map and is
    // refused below.
    items[row.text(0)] = {row.text(1), row.integer(2), row.boolean(3)};
  }
  std::map<std::string, int64_t> pct;
  for (const auto& row :
       by_ids(conn,
              "SELECT pc.product_id, MAX(c.discount_pct) FROM product_collections pc "
              "JOIN collections c ON c.id = pc.collection_id AND c.business_id = pc.business_id "
              "WHERE pc.business_id = ? AND pc.product_id IN",
              " GROUP BY pc.product_id", {business_id}, req)
           .rows) {
    // MAX keeps the largest discount: collections at 1000 and 2500 give 2500 (25 %). A product in
    // no collection has no entry and is priced with 0.
    pct[row.text(0)] = row.integer(1);
  }
  std::map<std::string, int64_t> costs;
  for (const auto& row : by_ids(conn,
                                "SELECT product_id, cost FROM product_costs "
                                "WHERE business_id = ? AND product_id IN",
                                "", {business_id}, req)
                             .rows) {
    costs[row.text(0)] = row.integer(1);
  }

  std::vector<PricedLine> out;
  out.reserve(req.items.size());
  for (const auto& l : req.items) {
    auto it = items.find(l.product_id);
    if (it == items.end()) {
      throw Refusal("An item in this sale is no longer in this store. Remove it and try again.");
    }
    const Item& item = it->second;
    if (!item.active && !replayed) {
      throw Refusal(item.name + " is no longer for sale. Remove it and try again.");
    }
    PricedLine p;
    p.product_id = l.product_id;
    p.name = item.name;
    p.qty = l.qty;
    // A price of 1000 at 2500 gives 1000 × 7500 / 10000 = 750.
    p.unit_price =
        sale::discounted_price(item.price, pct.count(l.product_id) ? pct[l.product_id] : 0);
    // qty is in hundredths, so 150 (1.5 units) at 750 gives 1125.
    p.gross = sale::line_amount(l.qty, p.unit_price);
    auto d = req.discounts.find(l.product_id);
    // A cashier discount of 2000 on a gross of 1125 is cut to 1125.
    p.discount = d == req.discounts.end() ? 0 : std::min(d->second, p.gross);
    // A product with no cost row records a cost of 0.
    p.cost = costs.count(l.product_id) ? costs[l.product_id] : 0;
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace tallo::rpc
