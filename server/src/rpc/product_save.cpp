// `save_product`: a new item of a store, or changes to an existing one. Codes are unique
// per store in normal form, ignoring case; an item saved without a code gets a generated
// one, and an existing item saved without one keeps its own, so printed labels still
// scan. The buying cost is written only for staff who may change money matters: others
// see costs as 0 and would otherwise wipe them.
#include "access/session_token.h"
#include "catalogue/item_code.h"
#include "rpc/errors.h"
#include "rpc/product_code.h"
#include "rpc/stock.h"
#include "rpc/stock_amounts.h"
#include "rpc/stock_ledger.h"
#include "rpc/text.h"

namespace tallo::rpc {
namespace {

// Money is kept in hundredths, so the cap of one billion whole units is 100,000,000,000.
constexpr int64_t kMaxMoney = 1'000'000'000 * int64_t{100};
constexpr int64_t kMaxReorderPoint = 1'000'000;
// How many generated codes are tried before the save gives up.
constexpr int kCodeAttempts = 40;

struct ItemFields {
  std::string name;
  std::optional<std::string> code;
  std::optional<std::string> category;
  int64_t price = 0;
  std::optional<int64_t> cost;  // only when it is to be written
  bool active = true;
  std::optional<int64_t> reorder_point;
};

// Every field is checked before anything is written, so one bad field refuses the call without
// touching the catalogue.
ItemFields read_fields(const Call& call) {
  const Args& a = call.args;
  ItemFields f;
  f.name = required_text(a.text("p_name"), "Name", 200);
  f.code = checked_item_code(a.opt_text("p_sku"));
  f.category = optional_text(a.opt_text("p_category"), "Category", 200);
  f.price = a.hundredths("p_price");
  check_amount(f.price, "Selling price", 0, kMaxMoney);
  // A p_cost from a caller without "money" is ignored, not refused, so the stored cost stays as it
  // is.
  if (auto cost = a.opt_hundredths("p_cost"); cost && call.ctx.can("money")) {
    check_amount(*cost, "Buying cost", 0, kMaxMoney);
    // A cost of 0 is allowed with any price, but a positive cost must be strictly below it: price
    // 500 with cost 500 is refused.
    if (*cost > 0 && *cost >= f.price) {
      throw Refusal("Buying cost must be below the selling price");
    }
    f.cost = cost;
  }
  f.active = a.opt_boolean("p_active").value_or(true);
  f.reorder_point = a.opt_integer("p_reorder_point");
  // The reorder point is a whole count, but check_amount works in hundredths, so the value and its
  // bound are multiplied by 100. For example, 25 is checked as 2500 against 100,000,000.
  if (f.reorder_point)
    check_amount(*f.reorder_point * 100, "Reorder point", 0, kMaxReorderPoint * 100);
  return f;
}

[[noreturn]] void code_taken(const std::string& holder) {
  throw Refusal("That code is already on " + holder + ". Each item needs its own.");
}

void check_code_free(Call& call, const std::string& store_id, const std::string& code,
                     const std::string& item_id) {
  // The comparison uses the code's key, so codes that differ only in case clash.
  if (auto holder = code_holder(call.conn, store_id, *catalogue::item_code_key(code), item_id)) {
    code_taken(holder->name);
  }
}

std::string free_generated_code(Call& call, const std::string& store_id,
                                const std::string& item_id) {
  // Each try costs one query. After 40 codes that are all taken, the caller is asked to try again.
  for (int i = 0; i < kCodeAttempts; ++i) {
    std::string code = generate_item_code();
    if (!code_holder(call.conn, store_id, *catalogue::item_code_key(code), item_id)) return code;
  }
  throw Refusal("Could not find a free item code. Please try again.");
}

// An empty optional becomes SQL NULL.
db::Value nullable(const std::optional<std::string>& v) {
  return v ? db::Value(*v) : db::Value(nullptr);
}

db::Value nullable(const std::optional<int64_t>& v) {
  return v ? db::Value(*v) : db::Value(nullptr);
}

void insert_item(Call& call, const std::string& id, const std::string& store_id,
                 const ItemFields& f, const std::string& code, const std::string& now) {
  // sku keeps the normal form; sku_key holds the key that uniqueness is checked on.
  call.conn.query(
      "INSERT INTO products (id, business_id, store_id, name, sku, sku_key, category, price, "
      "active, reorder_point, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {id, call.business(), store_id, f.name, code, *catalogue::item_code_key(code),
       nullable(f.category), f.price, f.active, nullable(f.reorder_point), now, now});
}

void update_item(Call& call, const std::string& id, const ItemFields& f,
                 const std::optional<std::string>& code, const std::string& now) {
  // The placeholders follow the order of the SET list, and the code values are appended before the
  // WHERE values.
  std::vector<db::Value> params = {f.name,   nullable(f.category),      f.price,
                                   f.active, nullable(f.reorder_point), now};
  std::string sql =
      "UPDATE products SET name = ?, category = ?, price = ?, active = ?, reorder_point = ?, "
      "updated_at = ?";
  // Without a code, sku and sku_key are left untouched, so an existing item keeps its printed
  // code.
  if (code) {
    sql += ", sku = ?, sku_key = ?";
    params.push_back(*code);
    params.push_back(*catalogue::item_code_key(*code));
  }
  // business_id in the WHERE clause keeps the update inside the caller's business.
  sql += " WHERE id = ? AND business_id = ?";
  params.push_back(id);
  params.push_back(call.business());
  call.conn.query(sql, params);
}

void write_cost(Call& call, const std::string& id, int64_t cost, const std::string& now) {
  // The first saved cost inserts a row, and later ones overwrite its cost and time.
  call.conn.query(
      "INSERT INTO product_costs (product_id, business_id, cost, updated_at) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (product_id) DO UPDATE SET cost = excluded.cost, updated_at = "
      "excluded.updated_at",
      {id, call.business(), cost, now});
}

}  // namespace

Result save_product(Call& call) {
  // Permission is checked before any argument is read.
  call.require_permission("stock", "products");
  const ItemFields f = read_fields(call);
  const auto id = call.args.opt_id("p_id");
  const auto store = call.args.opt_id("p_store");
  // Derived once, so a new item's created_at and updated_at are equal.
  const std::string now = access::iso_time(call.now_ms);
  std::string item_id;
  try {
    if (!id) {
      if (!store) throw Refusal("Choose a location first.");
      check_work_store(call, *store);
      // A fresh id is made before the code check, so the except_id filter never leaves out a real
      // item.
      item_id = access::new_uuid();
      std::string code = f.code.value_or("");
      if (f.code) {
        check_code_free(call, *store, code, item_id);
      } else {
        code = free_generated_code(call, *store, item_id);
      }
      insert_item(call, item_id, *store, f, code, now);
    } else {
      // The locking read holds the item's row for the rest of the transaction while its code and
      // fields change.
      db::Result found =
          call.conn.query("SELECT store_id FROM products WHERE id = ? AND business_id = ?" +
                              std::string(call.conn.dialect().for_update()),
                          {*id, call.business()});
      if (found.rows.empty()) throw Refusal("That item is no longer in the catalogue.");
      const std::string item_store = found.rows[0].text(0);
      // p_store is optional for an existing item, but when given it must be the item's own store.
      if (store && *store != item_store) throw Refusal("That item belongs to another location.");
      // Access is checked against the store the item actually belongs to.
      check_work_store(call, item_store);
      item_id = *id;
      if (f.code) check_code_free(call, item_store, *f.code, item_id);
      update_item(call, item_id, f, f.code, now);
    }
  } catch (const db::Error& e) {
    // Another till saved the same code a moment earlier; the unique key caught it.
    if (e.kind == db::Error::Kind::kUnique) {
      throw Refusal("That code is already on another item. Each item needs its own.");
    }
    // Other database errors go on to the dispatcher unchanged.
    throw;
  }
  // The cost is written only once the item row exists, and only for callers allowed to change
  // money matters.
  if (f.cost) write_cost(call, item_id, *f.cost, now);
  // Both a new and an existing item answer with the item's id as a JSON string.
  return nlohmann::json(item_id);
}

}  // namespace tallo::rpc
