/*
 * Writes store quantities together with their movement rows, and checks the store and item that a
 * stock change names. `add_to_row` is the single upsert behind both `move_stock` and
 * `locked_quantity`. With a delta of zero it only creates or locks the row and reads it, which is
 * how `locked_quantity` gets its answer. `move_stock` then writes a movement carrying the balance
 * the upsert returned, so the quantity and the ledger agree within the caller's transaction.
 */
#include "rpc/stock_ledger.h"

#include "access/session_token.h"
#include "rpc/errors.h"

namespace tallo::rpc {
namespace {

db::Value nullable(const std::optional<std::string>& v) {
  // An absent value is written as SQL NULL, not as an empty string.
  return v ? db::Value(*v) : db::Value(nullptr);
}

// Adds `delta` to the row (made at `delta` when missing) and answers the new quantity.
// On PostgreSQL the upsert also locks the row until the transaction ends.
int64_t add_to_row(Call& call, const std::string& store_id, const std::string& product_id,
                   int64_t delta, const std::string& now) {
  db::Result r = call.conn.query(
      "INSERT INTO store_stock (store_id, product_id, business_id, qty, updated_at) "
      "VALUES (?, ?, ?, ?, ?) ON CONFLICT (store_id, product_id) DO UPDATE SET "
      "qty = store_stock.qty + excluded.qty, updated_at = excluded.updated_at RETURNING qty",
      {store_id, product_id, call.business(), delta, now});
  return r.rows.at(0).integer(0);
}

}  // namespace

int64_t move_stock(Call& call, const Movement& m, int64_t delta) {
  const std::string now = access::iso_time(call.now_ms);
  const int64_t balance = add_to_row(call, m.store_id, m.product_id, delta, now);
  call.conn.query(
      "INSERT INTO stock_movements (id, business_id, store_id, product_id, delta, balance_after, "
      "reason, note, ref_id, staff_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {access::new_uuid(), call.business(), m.store_id, m.product_id, delta, balance, m.reason,
       nullable(m.note), nullable(m.ref_id), nullable(call.ctx.staff_id), now});
  return balance;
}

int64_t locked_quantity(Call& call, const std::string& store_id, const std::string& product_id) {
  return add_to_row(call, store_id, product_id, 0, access::iso_time(call.now_ms));
}

void check_work_store(Call& call, const std::string& store_id) {
  db::Result r = call.conn.query(
      "SELECT id FROM stores WHERE id = ? AND business_id = ? AND archived_at IS NULL",
      {store_id, call.business()});
  if (r.rows.empty()) throw Refusal("That location is not open in this business.");
  // Staff bound to one location may only use that location, and owners are exempt even when bound.
  if (call.ctx.store_id && *call.ctx.store_id != store_id && !call.ctx.owner) {
    throw Forbidden("store_stock");
  }
}

ProductRef find_product(Call& call, const std::string& product_id) {
  db::Result r =
      call.conn.query("SELECT id, name, store_id FROM products WHERE id = ? AND business_id = ?",
                      {product_id, call.business()});
  if (r.rows.empty()) throw Refusal("That item is no longer in the catalogue.");
  // Columns are read in SELECT order: id, name, store_id.
  return {r.rows[0].text(0), r.rows[0].text(1), r.rows[0].text(2)};
}

}  // namespace tallo::rpc
