// Writing a checked sale: its row, lines, recorded costs, payments, the stock it takes
// with a movement per line, and the drawer shift its money goes into.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/db.h"
#include "rpc/sale_lines.h"
#include "rpc/sale_math.h"

namespace tallo::rpc {

struct SaleRecord {
  std::string id;
  std::string business_id;
  std::string store_id;
  int64_t number = 0;
  std::string client_ref;
  std::string digest;
  std::string kind;    // "sale" or "layby"
  std::string status;  // as first recorded
  int64_t total = 0;
  int64_t paid = 0;
  int64_t tax = 0;
  int64_t tax_rate = 0;
  bool tax_inclusive = true;
  int64_t discount = 0;
  std::string method;
  std::optional<std::string> customer_name;
  std::optional<std::string> customer_phone;
  std::optional<std::string> note;
  std::string created_at;   // when it happened
  std::string recorded_at;  // when the server stored it
  std::string staff_id;
};

void insert_sale(db::Connection& conn, const SaleRecord& sale,
                 const std::vector<PricedLine>& lines);

// Takes each line's quantity out of the store, locking stock rows in item id order so
// two tills selling the same items cannot deadlock. Refuses with a plain message naming
// the item when stock would go below zero, unless `allow_negative`.
void take_stock(db::Connection& conn, const SaleRecord& sale, std::vector<PricedLine> lines,
                bool allow_negative);

// The store's open drawer shift, opened here (float 0, by the seller) when there is none.
std::string open_shift_for_sale(db::Connection& conn, const SaleRecord& sale);

// One row per tender that counts towards the sale; `kind` is the payments kind.
void insert_payments(db::Connection& conn, const SaleRecord& sale,
                     const std::vector<sale::Tender>& tenders, const sale::Settlement& settled,
                     const std::string& kind, const std::optional<std::string>& shift_id);

}  // namespace tallo::rpc
