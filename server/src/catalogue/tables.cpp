// The exposed tables. Kept in step with server/schema by `verify` (and its test).
#include "catalogue/catalogue.h"

namespace tallo::catalogue {
namespace {

// Names for Column's `nullable` flag: kNull (true) means the column may hold NULL.
constexpr bool kNull = true;
constexpr bool kNotNull = false;

// The surrogate key every `id`-keyed table uses. Every ref() below points at such a column.
Column id() {
  return {"id", Type::kUuid, kNotNull};
}
Column business() {
  return {"business_id", Type::kUuid, kNotNull};
}
Column uuid(std::string_view name, bool nullable) {
  return {name, Type::kUuid, nullable};
}
Column text(std::string_view name, bool nullable) {
  return {name, Type::kText, nullable};
}
Column cents(std::string_view name, bool nullable) {
  return {name, Type::kHundredths, nullable};
}
// Booleans here are always NOT NULL, so differences reports any live boolean that allows NULL.
Column flag(std::string_view name) {
  return {name, Type::kBoolean, kNotNull};
}
// Timestamps live as fixed-width UTC text, so text order is time order.
Column time(std::string_view name, bool nullable) {
  return {name, Type::kTimestamp, nullable};
}
// Every table after businesses carries this key. Its constraint name is
// "<table>_business_id_fkey", for example "stores_business_id_fkey".
ForeignKey to_business() {
  return {"business_id", "businesses", "id"};
}
// References always target the referenced table's "id" column, so only tables built with id() can
// be named here.
ForeignKey ref(std::string_view column, std::string_view table) {
  return {column, table, "id"};
}

// Tables are pushed in dependency order, each after every table its keys reference, as tables()
// promises. A new table must be appended after all of its referenced tables. Each entry lists
// name, columns, primary key, business column, foreign keys and internal columns in that order.
std::vector<Table> build() {
  std::vector<Table> t;
  // businesses is its own business column ("id") and declares no foreign keys. owner_user_id is
  // therefore not an embeddable relationship, and a live key on it would be reported as not in the
  // catalogue.
  t.push_back({"businesses",
               {id(), uuid("owner_user_id", kNotNull), text("name", kNotNull),
                text("currency", kNotNull), cents("tax_rate", kNotNull), flag("tax_inclusive"),
                time("created_at", kNotNull), time("updated_at", kNotNull)},
               {"id"},
               "id",
               {},
               {}});
  t.push_back(
      {"stores",
       {id(), business(), text("name", kNotNull), text("store_type", kNotNull),
        text("phone", kNull), text("email", kNull), text("address", kNull),
        text("tax_number", kNull), cents("tax_rate", kNotNull), flag("tax_inclusive"),
        time("archived_at", kNull), time("created_at", kNotNull), time("updated_at", kNotNull)},
       {"id"},
       "business_id",
       {to_business()},
       {}});
  // There is no id column; one row exists per store and payment code, keyed by the pair.
  t.push_back({"store_payment_methods",
               {uuid("store_id", kNotNull), text("code", kNotNull), business(),
                time("created_at", kNotNull)},
               {"store_id", "code"},
               "business_id",
               {ref("store_id", "stores"), to_business()},
               {}});
  // store_id may be NULL; permissions is a JSON document written into responses as is.
  t.push_back({"staff",
               {id(),
                business(),
                text("name", kNotNull),
                uuid("store_id", kNull),
                flag("active"),
                flag("is_owner"),
                {"permissions", Type::kJson, kNotNull},
                time("created_at", kNotNull),
                time("updated_at", kNotNull)},
               {"id"},
               "business_id",
               {to_business(), ref("store_id", "stores")},
               {}});
  // sku_key is hidden from the REST engine but known to verify. It holds the key item_code_key
  // makes from sku, under a unique index, and a code with no key leaves it empty so that any
  // number of products may lack a code.
  t.push_back({"products",
               {id(),
                business(),
                uuid("store_id", kNotNull),
                text("name", kNotNull),
                text("sku", kNull),
                text("category", kNull),
                cents("price", kNotNull),
                flag("active"),
                {"reorder_point", Type::kInteger, kNull},
                time("created_at", kNotNull),
                time("updated_at", kNotNull)},
               {"id"},
               "business_id",
               {to_business(), ref("store_id", "stores")},
               {"sku_key"}});
  // Keyed by product_id alone, so each product has at most one cost row, and embedding from
  // product_costs to products is to-one.
  t.push_back({"product_costs",
               {uuid("product_id", kNotNull), business(), cents("cost", kNotNull),
                time("updated_at", kNotNull)},
               {"product_id"},
               "business_id",
               {ref("product_id", "products"), to_business()},
               {}});
  // One row per store and product pair; qty is in hundredths of a unit, so 1.5 units is stored as
  // 150.
  t.push_back({"store_stock",
               {uuid("store_id", kNotNull), uuid("product_id", kNotNull), business(),
                cents("qty", kNotNull), time("updated_at", kNotNull)},
               {"store_id", "product_id"},
               "business_id",
               {ref("store_id", "stores"), ref("product_id", "products"), to_business()},
               {}});
  // delta and balance_after are in hundredths of a unit. ref_id is a UUID with no declared key, so
  // it cannot be embedded.
  t.push_back({"stock_movements",
               {id(), business(), uuid("store_id", kNotNull), uuid("product_id", kNotNull),
                cents("delta", kNotNull), cents("balance_after", kNotNull),
                text("reason", kNotNull), text("note", kNull), uuid("ref_id", kNull),
                uuid("staff_id", kNull), time("created_at", kNotNull)},
               {"id"},
               "business_id",
               {to_business(), ref("store_id", "stores"), ref("product_id", "products"),
                ref("staff_id", "staff")},
               {}});
  // discount_pct is in hundredths of a percent, so 1250 means 12.5 percent.
  t.push_back({"collections",
               {id(), business(), text("name", kNotNull), cents("discount_pct", kNotNull),
                flag("is_shared"), time("created_at", kNotNull), time("updated_at", kNotNull)},
               {"id"},
               "business_id",
               {to_business()},
               {}});
  t.push_back({"product_collections",
               {uuid("collection_id", kNotNull), uuid("product_id", kNotNull), business(),
                time("created_at", kNotNull)},
               {"collection_id", "product_id"},
               "business_id",
               {ref("collection_id", "collections"), ref("product_id", "products"), to_business()},
               {}});
  // opened_by and closed_by both reference staff, so relationships(cash_shifts, staff) yields two
  // to-one entries. A hint such as cash_shifts_opened_by_fkey picks one. summary is optional JSON.
  t.push_back({"cash_shifts",
               {id(),
                business(),
                uuid("store_id", kNotNull),
                text("status", kNotNull),
                time("opened_at", kNotNull),
                uuid("opened_by", kNull),
                cents("opening_float", kNotNull),
                time("closed_at", kNull),
                uuid("closed_by", kNull),
                cents("expected_cash", kNull),
                cents("counted_cash", kNull),
                cents("variance", kNull),
                text("notes", kNull),
                {"summary", Type::kJson, kNull}},
               {"id"},
               "business_id",
               {to_business(), ref("store_id", "stores"), ref("opened_by", "staff"),
                ref("closed_by", "staff")},
               {}});
  // Each move belongs to a shift and also names its store directly, giving separate keys to
  // cash_shifts and stores.
  t.push_back({"cash_moves",
               {id(), business(), uuid("shift_id", kNotNull), uuid("store_id", kNotNull),
                text("kind", kNotNull), cents("amount", kNotNull), text("reason", kNotNull),
                uuid("staff_id", kNull), time("created_at", kNotNull)},
               {"id"},
               "business_id",
               {to_business(), ref("shift_id", "cash_shifts"), ref("store_id", "stores"),
                ref("staff_id", "staff")},
               {}});
  // request_digest is exposed to verify only. created_by and approved_by both reference staff, so
  // an embed of staff needs a hint. number is a whole integer, not hundredths.
  t.push_back({"sales",
               {id(),
                business(),
                uuid("store_id", kNotNull),
                {"number", Type::kInteger, kNotNull},
                uuid("client_ref", kNull),
                text("kind", kNotNull),
                text("status", kNotNull),
                cents("total", kNotNull),
                cents("paid", kNotNull),
                cents("tax", kNotNull),
                cents("tax_rate", kNotNull),
                flag("tax_inclusive"),
                cents("discount", kNotNull),
                cents("refunded", kNotNull),
                text("payment_method", kNull),
                text("customer_name", kNull),
                text("customer_phone", kNull),
                text("note", kNull),
                time("created_at", kNotNull),
                time("recorded_at", kNotNull),
                uuid("created_by", kNull),
                uuid("approved_by", kNull),
                time("approved_at", kNull)},
               {"id"},
               "business_id",
               {to_business(), ref("store_id", "stores"), ref("created_by", "staff"),
                ref("approved_by", "staff")},
               {"request_digest"}});
  // product_id may be NULL while name is always present, so a line keeps its own name alongside
  // the optional product reference.
  t.push_back({"sale_items",
               {id(),
                business(),
                uuid("sale_id", kNotNull),
                {"line_no", Type::kInteger, kNotNull},
                uuid("product_id", kNull),
                text("name", kNotNull),
                cents("qty", kNotNull),
                cents("price", kNotNull),
                cents("discount", kNotNull),
                cents("refunded_qty", kNotNull),
                time("created_at", kNotNull)},
               {"id"},
               "business_id",
               {to_business(), ref("sale_id", "sales"), ref("product_id", "products")},
               {}});
  // One cost row per sale item, keyed by sale_item_id.
  t.push_back({"sale_item_costs",
               {uuid("sale_item_id", kNotNull), business(), cents("cost", kNotNull)},
               {"sale_item_id"},
               "business_id",
               {ref("sale_item_id", "sale_items"), to_business()},
               {}});
  // shift_id may be NULL, so a payment need not belong to a cash shift.
  t.push_back({"payments",
               {id(), business(), uuid("sale_id", kNotNull), uuid("store_id", kNotNull),
                uuid("shift_id", kNull), text("kind", kNotNull), text("method", kNotNull),
                cents("amount", kNotNull), cents("tendered", kNull), uuid("staff_id", kNull),
                time("created_at", kNotNull)},
               {"id"},
               "business_id",
               {to_business(), ref("sale_id", "sales"), ref("store_id", "stores"),
                ref("shift_id", "cash_shifts"), ref("staff_id", "staff")},
               {}});
  // amount, cost and tax are hundredths; number is a whole integer.
  t.push_back({"refunds",
               {id(),
                business(),
                uuid("store_id", kNotNull),
                uuid("sale_id", kNotNull),
                {"number", Type::kInteger, kNotNull},
                text("method", kNotNull),
                cents("amount", kNotNull),
                cents("cost", kNotNull),
                cents("tax", kNotNull),
                text("reason", kNotNull),
                uuid("staff_id", kNull),
                uuid("shift_id", kNull),
                time("created_at", kNotNull)},
               {"id"},
               "business_id",
               {to_business(), ref("store_id", "stores"), ref("sale_id", "sales"),
                ref("staff_id", "staff"), ref("shift_id", "cash_shifts")},
               {}});
  // restock is a NOT NULL flag per returned line.
  t.push_back({"refund_items",
               {id(), business(), uuid("refund_id", kNotNull), uuid("sale_item_id", kNotNull),
                uuid("product_id", kNull), text("name", kNotNull), cents("qty", kNotNull),
                cents("amount", kNotNull), cents("cost", kNotNull), flag("restock"),
                time("created_at", kNotNull)},
               {"id"},
               "business_id",
               {to_business(), ref("refund_id", "refunds"), ref("sale_item_id", "sale_items"),
                ref("product_id", "products")},
               {}});
  // started_by and closed_by are two keys to staff, so embedding staff needs a hint.
  t.push_back({"stock_takes",
               {id(), business(), uuid("store_id", kNotNull), text("status", kNotNull),
                time("created_at", kNotNull), time("closed_at", kNull), uuid("started_by", kNull),
                uuid("closed_by", kNull)},
               {"id"},
               "business_id",
               {to_business(), ref("store_id", "stores"), ref("started_by", "staff"),
                ref("closed_by", "staff")},
               {}});
  // counted, counted_by and counted_at may all be NULL, while expected is always present.
  t.push_back({"stock_take_lines",
               {uuid("stock_take_id", kNotNull), uuid("product_id", kNotNull), business(),
                cents("expected", kNotNull), cents("counted", kNull), uuid("counted_by", kNull),
                time("counted_at", kNull)},
               {"stock_take_id", "product_id"},
               "business_id",
               {ref("stock_take_id", "stock_takes"), ref("product_id", "products"), to_business(),
                ref("counted_by", "staff")},
               {}});
  // from_store and to_store both reference stores. relationships(stock_transfers, stores) gives
  // two to-one entries and relationships(stores, stock_transfers) two to-many entries, and the
  // caller must resolve the ambiguity with a hint.
  t.push_back({"stock_transfers",
               {id(),
                business(),
                {"number", Type::kInteger, kNotNull},
                text("status", kNotNull),
                text("note", kNull),
                uuid("from_store", kNotNull),
                uuid("to_store", kNotNull),
                time("created_at", kNotNull),
                uuid("created_by", kNull),
                time("received_at", kNull),
                uuid("received_by", kNull)},
               {"id"},
               "business_id",
               {to_business(), ref("from_store", "stores"), ref("to_store", "stores"),
                ref("created_by", "staff"), ref("received_by", "staff")},
               {}});
  t.push_back(
      {"stock_transfer_lines",
       {id(), business(), uuid("transfer_id", kNotNull), uuid("product_id", kNotNull),
        cents("qty", kNotNull), time("created_at", kNotNull)},
       {"id"},
       "business_id",
       {to_business(), ref("transfer_id", "stock_transfers"), ref("product_id", "products")},
       {}});
  // spent_on is a date stored as "YYYY-MM-DD" text.
  t.push_back({"expenses",
               {id(),
                business(),
                uuid("store_id", kNotNull),
                {"spent_on", Type::kDate, kNotNull},
                cents("amount", kNotNull),
                text("category", kNotNull),
                text("source", kNotNull),
                text("note", kNull),
                uuid("created_by", kNull),
                uuid("shift_id", kNull),
                time("created_at", kNotNull)},
               {"id"},
               "business_id",
               {to_business(), ref("store_id", "stores"), ref("created_by", "staff"),
                ref("shift_id", "cash_shifts")},
               {}});
  return t;
}

}  // namespace

const std::vector<Table>& tables() {
  // The function-local static is built once on first use, and C++ makes that initialisation
  // thread-safe. The vector is never changed afterwards, so pointers from find_table,
  // Table::column and relationships stay valid. The string_views refer to string literals.
  static const std::vector<Table> all = build();
  return all;
}

}  // namespace tallo::catalogue
