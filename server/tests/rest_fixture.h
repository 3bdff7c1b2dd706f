// A small real database for the REST and access tests: the schema's migrations on a
// fresh SQLite file, and one row of every catalogue table for each of two businesses
// (two stores each), generated from the catalogue so a new table is covered without
// touching the tests. Rows a test needs in particular are added by the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "api.h"
#include "catalogue/catalogue.h"
#include "db/db.h"
#include "rest/problem.h"
#include "rest/read.h"
#include "rest/request.h"

namespace tallo::testing {

// Holds one seeded business: its own id, its owner user id, and the ids recorded while seeding.
struct FixtureBusiness {
  std::string id;
  std::string user_id;
  // First row id of every table that has an `id` column, plus "stores#2".
  std::map<std::string, std::string> ids;
};

// Builds a repeatable UUID-shaped string from business and row number. For example,
// fixture_uuid(1, 5) gives 00000000-0000-4000-8001-000000000005. Row 0 is used for the business
// and 999 for its user.
inline std::string fixture_uuid(int business, int n) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "00000000-0000-4000-8%03d-%012d", business, n);
  return buf;
}

class RestDb : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static counter plus the PID gives every test its own file.
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("tallo-rest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".db");
    // A leftover file of the same name is removed first, so the migrations start on an empty
    // database.
    std::filesystem::remove(path_);
    db_ = db::open(path_.string(), TALLO_SCHEMA_DIR);
    // Business 1 is seeded before business 2, each in its own write. The business field of
    // fixture_uuid keeps their ids apart even though serial restarts.
    a_ = seed(1);
    b_ = seed(2);
  }
  void TearDown() override {
    // The database is closed before deleting, and the SQLite WAL and shared-memory side files are
    // removed with it.
    db_.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::filesystem::remove(path_.string() + suffix);
    }
  }

  // Context of a live staff session of business `biz` holding `permissions`.
  static access::Context staff(const FixtureBusiness& biz, std::set<std::string> permissions,
                               bool owner = false) {
    access::Context ctx;
    ctx.user_id = biz.user_id;
    ctx.business_id = biz.id;
    // at throws if no staff id was recorded while seeding.
    ctx.staff_id = biz.ids.at("staff");
    ctx.session_id = "session";
    ctx.owner = owner;
    ctx.permissions = std::move(permissions);
    return ctx;
  }
  // A signed-in account of the business with no staff session, so it has no staff id, session or
  // permissions.
  static access::Context account(const FixtureBusiness& biz) {
    access::Context ctx;
    ctx.user_id = biz.user_id;
    ctx.business_id = biz.id;
    return ctx;
  }
  // Owner session with an empty permission set, relying on the owner flag alone.
  static access::Context owner(const FixtureBusiness& biz) { return staff(biz, {}, true); }

  ApiResponse get(const access::Context& ctx, const std::string& table, const std::string& query,
                  std::map<std::string, std::string> headers = {}, const char* method = "GET") {
    ApiRequest req{method, table, query, std::move(headers), ""};
    ApiResponse resp;
    // Parse and read failures both arrive as a Problem and become the status and body a client
    // would see, so tests can assert on either the same way.
    try {
      auto parsed = rest::parse_request(req);
      db_->read([&](db::Connection& conn) { resp = rest::read(conn, ctx, parsed); });
    } catch (const rest::Problem& p) {
      resp.status = p.status;
      resp.body = p.body();
    }
    return resp;
  }

  void exec(const std::string& sql, const std::vector<db::Value>& params = {}) {
    // Runs one statement in its own write transaction, for rows a test needs in particular.
    db_->write([&](db::Connection& conn) { conn.query(sql, params); });
  }

  std::filesystem::path path_;
  std::unique_ptr<db::Database> db_;
  FixtureBusiness a_, b_;

 private:
  FixtureBusiness seed(int business) {
    FixtureBusiness biz;
    biz.id = fixture_uuid(business, 0);
    biz.user_id = fixture_uuid(business, 999);
    // serial is shared by all tables of one business, so every generated id within it differs.
    int serial = 1;
    db_->write([&](db::Connection& conn) {
      // Tables are seeded in catalogue order, so a foreign key finds its target's id only if that
      // table came earlier; otherwise value_for uses null.
      for (const auto& table : catalogue::tables()) {
        // stores gets two rows, so a stores#2 id exists for keys that need a second store.
        int copies = table.name == "stores" ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
          insert_row(conn, table, biz, business, serial, copy);
        }
      }
    });
    return biz;
  }

  static db::Value value_for(const catalogue::Table& table, const catalogue::Column& col,
                             FixtureBusiness& biz, int business, int& serial, int copy) {
    using catalogue::Type;
    std::string_view t = table.name, c = col.name;
    // The business column of every table except businesses points at this business.
    if (c == table.business_column && t != "businesses") return biz.id;
    for (const auto& fk : table.foreign_keys) {
      if (fk.column != c) continue;
      // A second key to stores (transfers) points at the second store.
      bool second = fk.table == "stores" && c == "to_store";
      std::string key = std::string(fk.table) + (second ? "#2" : "");
      return biz.ids.count(key) ? db::Value(biz.ids.at(key)) : db::Value(nullptr);
    }
    // The businesses row uses the business id, and every other id takes the next serial: with
    // serial at 3, the id is fixture_uuid(business, 3) and serial becomes 4.
    if (c == "id") return t == "businesses" ? biz.id : fixture_uuid(business, serial++);
    if (c == "owner_user_id") return biz.user_id;
    if (c == "store_type") return std::string("direct");
    if (c == "status") {
      if (t == "sales") return std::string("completed");
      if (t == "stock_transfers") return std::string("received");
      return std::string("open");
    }
    if (c == "kind") {
      if (t == "sales") return std::string("sale");
      if (t == "cash_moves") return std::string("in");
      return std::string("sale");
    }
    // Names carry business and copy, e.g. "stores 1.1" for the second store of business 1, so they
    // stay distinct.
    if (c == "name")
      return std::string(t) + " " + std::to_string(business) + "." + std::to_string(copy);
    // Any other nullable column is left null, and only required columns get a typed filler below.
    if (col.nullable) return nullptr;
    switch (col.type) {
      case Type::kUuid:
        return fixture_uuid(business, serial++);
      case Type::kText:
        return std::string("x");
      case Type::kInteger:
        return int64_t{1};
      case Type::kHundredths:
        return int64_t{150};
      case Type::kBoolean:
        // is_owner is false and every other boolean is true.
        return c == "is_owner" ? false : true;
      case Type::kTimestamp:
        return std::string("2026-01-02T10:00:00.000+00:00");
      case Type::kDate:
        return std::string("2026-01-02");
      case Type::kJson:
        return std::string("[]");
    }
    return nullptr;
  }

  void insert_row(db::Connection& conn, const catalogue::Table& table, FixtureBusiness& biz,
                  int business, int& serial, int copy) {
    std::string cols, marks;
    std::vector<db::Value> params;
    for (const auto& col : table.columns) {
      cols += (cols.empty() ? "" : ", ") + catalogue::quote(col.name);
      marks += marks.empty() ? "?" : ", ?";
      params.push_back(value_for(table, col, biz, business, serial, copy));
      // Copy 0 records the id under the table name and copy 1 under table#2; std::get relies on
      // value_for giving id a string.
      if (col.name == "id" && copy == 0)
        biz.ids[std::string(table.name)] = std::get<std::string>(params.back());
      if (col.name == "id" && copy == 1)
        biz.ids[std::string(table.name) + "#2"] = std::get<std::string>(params.back());
    }
    // Table and column names go through catalogue::quote, and values are bound through ?
    // parameters.
    conn.query(
        "INSERT INTO " + catalogue::quote(table.name) + " (" + cols + ") VALUES (" + marks + ")",
        params);
  }
};

}  // namespace tallo::testing
