// A fresh database (SQLite, or PostgreSQL with TALLO_TEST_PG_URL) and helpers to call
// procedures the way the HTTP edge does, as signed-in accounts with or without a staff
// session.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "access/session_token.h"
#include "api.h"
#include "db/db.h"
#include "db_fixture.h"

namespace tallo::testing {

using json = nlohmann::json;

struct Answer {
  int status;
  json body;  // null for an empty body
  std::string raw;
};

// An account that signed in a moment ago.
struct Account {
  Principal who;
  std::string business_id;
  std::string owner_id;
  std::string store_id;
};

class RpcTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    TALLO_SKIP_WITHOUT_BACKEND(GetParam());
    scratch_ = std::make_unique<ScratchDatabase>(GetParam());
    db_ = db::open(scratch_->url(), TALLO_SCHEMA_DIR);
  }

  Answer call(const Principal& who, const std::string& name, const json& args = json::object(),
              const std::string& method = "POST") {
    ApiRequest req{method, "rpc/" + name, "", {}, args.dump()};
    ApiResponse res = rpc::handle(*db_, who, name, req);
    Answer a{res.status, json(), res.body};
    if (!res.body.empty()) a.body = json::parse(res.body, nullptr, false);
    return a;
  }

  // A signed-in account; `signed_in_ago_ms` places its last sign-in in the past.
  Principal new_account(int64_t signed_in_ago_ms = 0) {
    Principal who;
    who.user_id = access::new_uuid();
    who.email = who.user_id.substr(0, 8) + "@example.com";
    const int64_t at_us = (access::now_millis() - signed_in_ago_ms) * 1000;
    exec(
        "INSERT INTO auth_users (id, email, last_sign_in_at, identity_id, created_at, "
        "updated_at) VALUES (?, ?, ?, ?, ?, ?)",
        {who.user_id, who.email, at_us, access::new_uuid(), at_us, at_us});
    return who;
  }

  // An account with a business whose owner's PIN is `owner_pin`.
  Account new_business(const std::string& owner_pin = "1234") {
    Account acc{new_account(), "", "", ""};
    Answer a = call(acc.who, "setup_business",
                    {{"p_name", "Chikondi Stores"},
                     {"p_currency", "MWK"},
                     {"p_store_name", "Main store"},
                     {"p_store_type", "direct"},
                     {"p_owner_name", "Chikondi"},
                     {"p_pin", owner_pin},
                     {"p_payment_methods", {"cash", "airtel_money"}}});
    EXPECT_EQ(a.status, 200) << a.raw;
    acc.business_id = a.body.value("business_id", "");
    acc.owner_id = a.body.value("staff_id", "");
    acc.store_id = a.body.value("store_id", "");
    return acc;
  }

  // Unlocks with `pin` on `device` and answers the principal carrying the token.
  Principal unlocked(const Account& acc, const std::string& pin,
                     const std::string& device = "till-1") {
    Answer a = call(acc.who, "unlock_with_pin", {{"p_pin", pin}, {"p_device_id", device}});
    EXPECT_EQ(a.status, 200) << a.raw;
    EXPECT_TRUE(a.body.value("ok", false)) << a.raw;
    Principal who = acc.who;
    who.staff_token = a.body.value("token", "");
    return who;
  }

  access::Context resolve(const Principal& who,
                          const std::optional<std::string>& p_token = std::nullopt) {
    access::Context ctx;
    db_->read([&](db::Connection& c) { ctx = access::resolve(c, who, p_token); });
    return ctx;
  }

  db::Result query(const std::string& sql, const std::vector<db::Value>& params = {}) {
    db::Result r;
    db_->read([&](db::Connection& c) { r = c.query(sql, params); });
    return r;
  }

  void exec(const std::string& sql, const std::vector<db::Value>& params = {}) {
    db_->write([&](db::Connection& c) { c.query(sql, params); });
  }

  std::unique_ptr<ScratchDatabase> scratch_;
  std::unique_ptr<db::Database> db_;
};

#define TALLO_RPC_SUITE(name)              \
  INSTANTIATE_TEST_SUITE_P(Backends, name, \
                           ::testing::Values(Backend::kSqlite, Backend::kPostgres), backend_name)

}  // namespace tallo::testing
