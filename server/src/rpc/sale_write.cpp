/*
 * Writes a checked sale through the caller's connection, and no transaction is begun or committed
 * here. insert_sale stores the sale with its lines and costs. take_stock draws down each stock row
 * and logs a movement. open_shift_for_sale supplies a shift id that insert_payments can file each
 * counted tender under.
 */
#include "rpc/sale_write.h"

#include <algorithm>

#include "access/session_token.h"
#include "catalogue/wire.h"
#include "rpc/errors.h"

namespace tallo::rpc {
namespace {

db::Value nullable(const std::optional<std::string>& v) {
  // An absent value binds as SQL NULL.
  return v ? db::Value(*v) : db::Value(nullptr);
}

}  // namespace

void insert_sale(db::Connection& conn, const SaleRecord& s, const std::vector<PricedLine>& lines) {
  conn.query(
      "INSERT INTO sales (id, business_id, store_id, number, client_ref, request_digest, kind, "
      "status, total, paid, tax, tax_rate, tax_inclusive, discount, payment_method, "
      "customer_name, customer_phone, note, created_at, recorded_at, created_by) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {s.id,
       s.business_id,
       s.store_id,
       s.number,
       s.client_ref,
       s.digest,
       s.kind,
       s.status,
       s.total,
       s.paid,
       s.tax,
       s.tax_rate,
       s.tax_inclusive,
       s.discount,
       s.method,
       nullable(s.customer_name),
       nullable(s.customer_phone),
       nullable(s.note),
       s.created_at,
       s.recorded_at,
       s.staff_id});
  // Lines are numbered from 1 in the order given, which is cart order when they come from
  // price_lines.
  int64_t line_no = 0;
  for (const auto& l : lines) {
    // One id ties each line to its cost row.
    const std::string item_id = access::new_uuid();
    conn.query(
        "INSERT INTO sale_items (id, business_id, sale_id, line_no, product_id, name, qty, "
        "price, discount, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {item_id, s.business_id, s.id, ++line_no, l.product_id, l.name, l.qty, l.unit_price,
         l.discount, s.created_at});
    conn.query("INSERT INTO sale_item_costs (sale_item_id, business_id, cost) VALUES (?, ?, ?)",
               {item_id, s.business_id, l.cost});
  }
}

void take_stock(db::Connection& conn, const SaleRecord& s, std::vector<PricedLine> lines,
                bool allow_negative) {
  // lines is taken by value, so this sort does not reorder the caller's lines.
  std::sort(lines.begin(), lines.end(),
            [](const PricedLine& a, const PricedLine& b) { return a.product_id < b.product_id; });
  for (const auto& l : lines) {
    // The upsert adds -qty, so a product with no row yet starts at minus the quantity. RETURNING
    // gives the new balance.
    db::Result r = conn.query(
        "INSERT INTO store_stock (store_id, product_id, business_id, qty, updated_at) "
        "VALUES (?, ?, ?, ?, ?) ON CONFLICT (store_id, product_id) DO UPDATE SET "
        "qty = store_stock.qty + excluded.qty, updated_at = excluded.updated_at RETURNING qty",
        {s.store_id, l.product_id, s.business_id, -l.qty, s.recorded_at});
    const int64_t balance = r.rows.at(0).integer(0);
    if (balance < 0 && !allow_negative) {
      // A stock of 300 and a sale of 500 leave -200, so the message shows 300 left. A row created
      // by this sale shows 0.
      const int64_t before = std::max<int64_t>(balance + l.qty, 0);
      throw Refusal("Not enough stock of " + l.name + ": " + catalogue::format_hundredths(before) +
                    " left");
    }
    // Dated when the stock changed, so balances read in time order still add up.
    conn.query(
        "INSERT INTO stock_movements (id, business_id, store_id, product_id, delta, "
        "balance_after, reason, note, ref_id, staff_id, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, 'sale', NULL, ?, ?, ?)",
        {access::new_uuid(), s.business_id, s.store_id, l.product_id, -l.qty, balance, s.id,
         s.staff_id, s.recorded_at});
  }
}

std::string open_shift_for_sale(db::Connection& conn, const SaleRecord& s) {
  // Another till (or `open_shift`) may open it at the same moment: the partial unique
  // index keeps one, and this one then uses it.
  conn.query(
      "INSERT INTO cash_shifts (id, business_id, store_id, status, opened_at, opened_by, "
      "opening_float) VALUES (?, ?, ?, 'open', ?, ?, 0) "
      "ON CONFLICT (store_id) WHERE status = 'open' DO NOTHING",
      {access::new_uuid(), s.business_id, s.store_id, s.recorded_at, s.staff_id});
  // Whichever insert won, the open row is read back here, and rows.at(0) throws if none is found.
  db::Result r = conn.query(
      "SELECT id FROM cash_shifts WHERE store_id = ? AND business_id = ? AND status = 'open'",
      {s.store_id, s.business_id});
  return r.rows.at(0).text(0);
}

void insert_payments(db::Connection& conn, const SaleRecord& s,
                     const std::vector<sale::Tender>& tenders, const sale::Settlement& settled,
                     const std::string& kind, const std::optional<std::string>& shift_id) {
  // counted is indexed like tenders, as settle builds it.
  for (size_t i = 0; i < tenders.size(); ++i) {
    if (settled.counted[i] <= 0) continue;  // handed over and all given back as change
    // amount is the counted part and tendered is what was handed over, so 1000 in cash against 400
    // owing records 400 and 1000.
    conn.query(
        "INSERT INTO payments (id, business_id, sale_id, store_id, shift_id, kind, method, "
        "amount, tendered, staff_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {access::new_uuid(), s.business_id, s.id, s.store_id, nullable(shift_id), kind,
         tenders[i].method, settled.counted[i], tenders[i].amount, s.staff_id, s.created_at});
  }
}

}  // namespace tallo::rpc
