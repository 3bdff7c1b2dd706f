// The lines of a sale priced from the database: the item's own price less the largest
// discount of the collections it belongs to, then the cashier's line discount.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/db.h"
#include "rpc/sale_request.h"

namespace tallo::rpc {

struct PricedLine {
  std::string product_id;
  std::string name;
  int64_t qty = 0;
  int64_t unit_price = 0;  // after the collection discount
  int64_t gross = 0;       // qty × unit price
  int64_t discount = 0;    // the cashier's, never above gross
  int64_t cost = 0;        // buying cost of one unit when sold
};

// In the request's order. Refuses items that are not in the store, and items taken off
// sale unless `replayed` (the goods already left the shop).
std::vector<PricedLine> price_lines(db::Connection& conn, const std::string& business_id,
                                    const SaleRequest& req, bool replayed);

}  // namespace tallo::rpc
