/*
 * Sets up the demo business in three steps, run in order. create_account writes a user marked
 * confirmed straight into the database. create_business calls the RPC handlers as that user to
 * make the business, main store and owner, then adds a second store with direct SQL. It then
 * unlocks with the owner PIN to add two staff members. stock_shop writes collections, products,
 * costs, stock and opening movements in one write transaction. call() sends each RPC in-process
 * and throws on any status of 300 or more.
 */
#include "demo/shop.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

#include "access/session_token.h"
#include "api.h"
#include "auth/password.h"
#include "auth/users.h"
#include "catalogue/item_code.h"
#include "demo/items.h"

namespace tallo::demo {
namespace {

using json = nlohmann::json;

// Dispatches through rpc::handle with no HTTP in between. An empty body becomes JSON null, and
// parsing with exceptions off turns an unparsable body into a discarded value. The error text uses
// "message" from an object body and otherwise falls back to the raw body.
json call(db::Database& db, const Principal& who, const std::string& name, const json& args) {
  ApiRequest req{"POST", "rpc/" + name, "", {}, args.dump()};
  ApiResponse res = rpc::handle(db, who, name, req);
  json body = res.body.empty() ? json() : json::parse(res.body, nullptr, false);
  if (res.status >= 300) {
    const std::string why = body.is_object() ? body.value("message", res.body) : res.body;
    throw std::runtime_error(name + " failed: " + why);
  }
  return body;
}

// The store is JSON null when none is given, and every person is saved as active.
json person(const std::string& name, json permissions, const std::string& pin,
            const std::optional<std::string>& store) {
  return {{"p_id", nullptr},
          {"p_name", name},
          {"p_permissions", permissions},
          {"p_pin", pin},
          {"p_store", store ? json(*store) : json()},
          {"p_active", true}};
}

}  // namespace

// Reports an address that normalize_email rejects. The lookup and the insert share one write
// transaction, so a duplicate e-mail throws and nothing is written.
std::string create_account(db::Database& db, const Secrets& s) {
  const auto email = auth::normalize_email(s.email);
  if (!email) throw std::runtime_error("not an e-mail address: " + s.email);
  auth::User u;
  u.id = access::new_uuid();
  u.email = *email;
  u.password_hash = auth::hash_password(s.password);
  u.identity_id = access::new_uuid();
  u.created_at = u.updated_at = access::now_millis() * 1000;
  u.email_confirmed_at = u.created_at;
  db.write([&](db::Connection& c) {
    if (auth::find_user_by_email(c, u.email)) {
      throw std::runtime_error("an account with the e-mail " + u.email + " already exists");
    }
    auth::insert_user(c, u);
  });
  return u.id;
}

ShopIds create_business(db::Database& db, const std::string& user_id, const Secrets& s) {
  Principal who;
  who.user_id = user_id;
  who.email = s.email;
  ShopIds ids;
  ids.user_id = user_id;
  json made = call(db, who, "setup_business",
                   {{"p_name", "Mwayi General Store"},
                    {"p_currency", "MWK"},
                    {"p_store_name", "Limbe Main"},
                    {"p_store_type", "direct"},
                    {"p_owner_name", "Mwayi Banda"},
                    {"p_pin", s.owner_pin},
                    {"p_payment_methods", {"cash", "national_bank", "airtel_money", "mpamba"}}});
  ids.business_id = made["business_id"];
  ids.main_store = made["store_id"];
  ids.owner_id = made["staff_id"];

  // A branch that works by approval, so both ways of selling can be tried.
  ids.branch_store = access::new_uuid();
  // Created a moment after the main store, which therefore stays first in lists.
  const std::string now = access::iso_time(access::now_millis() + 1);
  db.write([&](db::Connection& c) {
    c.query("UPDATE stores SET phone = ?, address = ?, tax_rate = ? WHERE id = ?",
            {std::string("+265 1 840 123"), std::string("Livingstone Avenue, Limbe"), int64_t{1650},
             ids.main_store});
    c.query(
        "INSERT INTO stores (id, business_id, name, store_type, phone, address, tax_rate, "
        "tax_inclusive, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {ids.branch_store, ids.business_id, std::string("Area 3 Branch"), std::string("approval"),
         std::string("+265 1 750 456"), std::string("Area 3 Market, Lilongwe"), int64_t{1650}, true,
         now, now});
    // The branch gets its own payment methods, written directly rather than through
    // setup_business.
    for (const char* code : {"standard_bank", "mpamba"}) {
      c.query(
          "INSERT INTO store_payment_methods (store_id, code, business_id, created_at) "
          "VALUES (?, ?, ?, ?)",
          {ids.branch_store, std::string(code), ids.business_id, now});
    }
  });

  // From here the principal carries the staff token from the owner PIN unlock. The save_staff
  // calls run with it, and lock_session then ends that session.
  json session =
      call(db, who, "unlock_with_pin", {{"p_pin", s.owner_pin}, {"p_device_id", "demo-generator"}});
  // A reply without "ok" counts as a failure.
  if (!session.value("ok", false)) throw std::runtime_error("the owner PIN did not unlock");
  who.staff_token = session["token"].get<std::string>();
  call(db, who, "save_staff",
       person("Mercy Phiri", {"stock", "staff", "view_sales", "view_money"}, s.manager_pin,
              std::nullopt));
  call(db, who, "save_staff", person("Kondwani Mvula", {"sell"}, s.cashier_pin, ids.branch_store));
  call(db, who, "lock_session", json::object());
  return ids;
}

void stock_shop(db::Database& db, const ShopIds& ids, size_t item_count) {
  const std::vector<DemoItem> items = demo_items(item_count);
  // A fixed seed, so stock quantities repeat between runs as the item list does.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int64_t> qty(0, 120);
  const std::string now = access::iso_time(access::now_millis());
  struct Collection {
    const char* name;
    int64_t discount;  // hundredths of a percent
    const char* category;
    // Each collection gets a new id when the vector is built, and product links reuse it.
    std::string id = access::new_uuid();
  };
  std::vector<Collection> collections = {
      {"Back to school", 1000, "Stationery"},
      {"Weekend braai", 500, "Drinks & liquids"},
      {"Clean home week", 750, "Household"},
  };

  // Everything goes in one write transaction. A failure rolls back all stock, but the account and
  // business from the earlier steps stay.
  db.write([&](db::Connection& c) {
    for (const auto& col : collections) {
      c.query(
          "INSERT INTO collections (id, business_id, name, discount_pct, is_shared, created_at, "
          "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
          {col.id, ids.business_id, std::string(col.name), col.discount, false, now, now});
    }
    // n counts items from 1 and is shared by both stores, so the branch range and the empty
    // shelves depend on an item's place in the list.
    size_t n = 0;
    for (const DemoItem& item : items) {
      ++n;
      for (const std::string& store : {ids.main_store, ids.branch_store}) {
        // The branch carries a narrower range than the main shop.
        if (store == ids.branch_store && n % 5 >= 3) continue;
        const std::string id = access::new_uuid();
        // value() throws std::bad_optional_access when no key comes back, which rolls back the
        // whole transaction.
        const std::string key = catalogue::item_code_key(item.code).value();
        c.query(
            "INSERT INTO products (id, business_id, store_id, name, sku, sku_key, category, "
            "price, active, reorder_point, created_at, updated_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {id, ids.business_id, store, item.name, item.code, key, item.category, item.price, true,
             int64_t{10}, now, now});
        c.query(
            "INSERT INTO product_costs (product_id, business_id, cost, updated_at) "
            "VALUES (?, ?, ?, ?)",
            {id, ids.business_id, item.cost, now});
        // Some shelves run low or empty, so low-stock views have something to show.
        const int64_t on_hand = (n % 11 == 0 ? 0 : qty(rng)) * 100;
        c.query(
            "INSERT INTO store_stock (store_id, product_id, business_id, qty, updated_at) "
            "VALUES (?, ?, ?, ?, ?)",
            {store, id, ids.business_id, on_hand, now});
        // A movement is written only for stock above zero; its delta and balance_after both equal
        // the opening quantity.
        if (on_hand > 0) {
          c.query(
              "INSERT INTO stock_movements (id, business_id, store_id, product_id, delta, "
              "balance_after, reason, staff_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {access::new_uuid(), ids.business_id, store, id, on_hand, on_hand,
               std::string("opening_balance"), ids.owner_id, now});
        }
        // Links the product to each collection of its category. The three collections have
        // different categories, so there is at most one link.
        for (const auto& col : collections) {
          if (item.category != col.category) continue;
          c.query(
              "INSERT INTO product_collections (collection_id, product_id, business_id, "
              "created_at) VALUES (?, ?, ?, ?)",
              {col.id, id, ids.business_id, now});
        }
      }
    }
  });
}

}  // namespace tallo::demo
