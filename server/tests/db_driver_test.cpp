// Driver behaviour that must be the same on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "db/counters.h"
#include "db/db.h"
#include "db/postgres_driver.h"
#include "db/sqlite_driver.h"
#include "db_fixture.h"

namespace tallo::testing {
namespace {

using db::Connection;
using db::Error;
using db::Value;

// Gives each test a fresh database on its engine, opened through that engine's driver rather than
// db::open. It also creates a things table whose UNIQUE, REFERENCES and CHECK clauses the
// constraint test relies on. GTEST_SKIP in SetUp skips the whole test when PostgreSQL is not
// configured.
class DbDriverTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    TALLO_SKIP_WITHOUT_BACKEND(GetParam());
    scratch_ = std::make_unique<ScratchDatabase>(GetParam());
    db_ = GetParam() == Backend::kSqlite ? db::open_sqlite(scratch_->url())
                                         : db::open_postgres(scratch_->url());
    db_->write([](Connection& c) {
      c.exec_script(
          "CREATE TABLE things (id INTEGER PRIMARY KEY, i BIGINT, d DOUBLE PRECISION, s TEXT,"
          " b BOOLEAN, code TEXT UNIQUE, parent INTEGER REFERENCES things (id),"
          " qty BIGINT CHECK (qty >= 0))");
    });
  }

  // Runs one query inside a read call and returns its result, binding params to each ? in order.
  db::Result read(std::string_view sql, const std::vector<Value>& params = {}) {
    db::Result r;
    db_->read([&](Connection& c) { r = c.query(sql, params); });
    return r;
  }

  std::unique_ptr<ScratchDatabase> scratch_;
  std::unique_ptr<db::Database> db_;
};

TEST_P(DbDriverTest, EveryValueTypeRoundTrips) {
  struct Case {
    const char* column;
    Value value;
  };
  const std::vector<Case> cases = {
      {"i", Value{nullptr}},
      {"i", Value{int64_t{0}}},
      {"i", Value{INT64_MAX}},
      {"i", Value{INT64_MIN}},
      {"d", Value{-1234.5}},
      {"s", Value{std::string("Moni! Ωμέγα Привет ✓ 😀")}},
      {"s", Value{std::string("it's \"quoted\" ? $1 -- not a comment")}},
      {"s", Value{std::string("")}},
      {"b", Value{true}},
      {"b", Value{false}},
  };
  // Each case writes a new row with the next id, so rows accumulate. Only one case leaves i at
  // zero, which the count below depends on.
  int64_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " case " + std::to_string(id));
    ++id;
    db_->write([&](Connection& conn) {
      conn.query("INSERT INTO things (id, " + std::string(c.column) + ") VALUES (?, ?)",
                 {id, c.value});
    });
    db::Result r = read("SELECT " + std::string(c.column) + " FROM things WHERE id = ?", {id});
    ASSERT_EQ(r.rows.size(), 1u);
    const Value& got = r.rows[0].cells[0];
    if (const bool* b = std::get_if<bool>(&c.value)) {
      EXPECT_EQ(r.rows[0].boolean(0), *b);  // SQLite answers 0/1
    } else {
      EXPECT_EQ(got, c.value);
    }
  }
  // One row has i = 0, so the count is 1 and the sum 0. The sum must come back as an int64 on both
  // engines.
  db::Result r =
      read("SELECT count(*) AS n, sum(i) AS total FROM things WHERE i = ?", {int64_t{0}});
  EXPECT_EQ(r.columns, (std::vector<std::string>{"n", "total"}));
  EXPECT_EQ(r.rows[0].integer(0), 1);
  EXPECT_EQ(r.rows[0].cells[1], Value{int64_t{0}});  // numeric SUM comes back whole
}

TEST_P(DbDriverTest, QuestionMarksInLiteralsAndIdentifiersAreNotParameters) {
  // Only the second ? is a placeholder. The others sit in a string literal, a quoted alias, a
  // block comment and a line comment that ends at the newline, so one value fills the query.
  db::Result r =
      read("SELECT '?' AS a, ? AS b, 'it''s ?' AS \"c?\" /* ? */ -- ?\n, 'x' AS d", {Value{"p"}});
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.columns[2], "c?");
  EXPECT_EQ(r.rows[0].text(0), "?");
  EXPECT_EQ(r.rows[0].text(1), "p");
  EXPECT_EQ(r.rows[0].text(2), "it's ?");
  // Two placeholders with one value is a caller error, raised as logic_error.
  EXPECT_THROW(read("SELECT ?, ?", {Value{"only one"}}), std::logic_error);
}

TEST_P(DbDriverTest, WriteRollsBackWhenItsFunctionThrows) {
  // Boom has no std::exception base, showing that rollback happens for any thrown type and that
  // the same exception reaches the caller.
  struct Boom {};
  EXPECT_THROW(db_->write([](Connection& c) {
    c.query("INSERT INTO things (id, s) VALUES (1, 'kept?')");
    throw Boom{};
  }),
               Boom);
  // An empty table means the insert made before the throw was undone.
  EXPECT_TRUE(read("SELECT id FROM things").rows.empty());
  // The writer is usable afterwards, and a nested write is refused rather than deadlocking.
  db_->write([](Connection& c) { c.query("INSERT INTO things (id) VALUES (2)"); });
  EXPECT_EQ(read("SELECT id FROM things").rows.size(), 1u);
  EXPECT_THROW(db_->write([&](Connection&) { db_->write([](Connection&) {}); }), std::logic_error);
}

TEST_P(DbDriverTest, ConstraintFailuresCarryTheirKind) {
  // Row 1 with code A is what the duplicate cases collide with.
  db_->write([](Connection& c) { c.query("INSERT INTO things (id, code) VALUES (1, 'A')"); });
  struct Case {
    const char* sql;
    Error::Kind kind;
  };
  // A repeated primary key is reported as kUnique, like a UNIQUE column. On SQLite the foreign-key
  // case passes only when enforcement is on for the connection, since SQLite leaves it off by
  // default.
  const std::vector<Case> cases = {
      {"INSERT INTO things (id, code) VALUES (2, 'A')", Error::Kind::kUnique},
      {"INSERT INTO things (id) VALUES (1)", Error::Kind::kUnique},
      {"INSERT INTO things (id, parent) VALUES (3, 99)", Error::Kind::kForeignKey},
      {"INSERT INTO things (id, qty) VALUES (4, -1)", Error::Kind::kCheck},
      {"SELECT no_such_column FROM things", Error::Kind::kOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      // Each attempt is its own write, so a failed statement rolls back alone and every case
      // starts from row 1 only.
      db_->write([&](Connection& conn) { conn.query(c.sql); });
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind, c.kind) << e.what();
    }
  }
  // Text with an embedded NUL, its length set explicitly, must be refused with a db::Error.
  EXPECT_THROW(db_->write([](Connection& c) {
    c.query("INSERT INTO things (id, s) VALUES (5, ?)", {Value{std::string("a\0b", 3)}});
  }),
               Error);
}

TEST_P(DbDriverTest, LikeAndIlikeFoldNonAsciiAndHonourEscapes) {
  struct Case {
    const char* value;
    const char* pattern;
    bool ilike;
    bool like;
  };
  // ilike folds case for accented, Greek and Cyrillic letters, while like matches case exactly. A
  // backslash makes %, _ or another backslash literal. _ matches one character even when that
  // character spans several bytes, as ï and é do.
  const std::vector<Case> cases = {
      {"ÉCOLE Ωμέγα", "%école ωΜ%", true, false},
      {"Привет мир", "%ПРИВЕТ%", true, false},
      {"Sugar 1kg", "sugar%", true, false},
      {"Sugar 1kg", "Sugar%", true, true},
      {"100%", "100\\%", true, true},
      {"1000", "100\\%", false, false},
      {"a_c", "a\\_c", true, true},
      {"abc", "a\\_c", false, false},
      {"back\\slash", "back\\\\slash", true, true},
      {"naïve café", "na_ve caf_", true, true},
  };
  const db::Dialect& d = db_->dialect();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " ~ " + c.pattern);
    // Each placeholder binds separately, so value and pattern are passed twice, in order.
    db::Result r = read("SELECT CASE WHEN " + d.ilike("?", "?") + " THEN 1 ELSE 0 END, CASE WHEN " +
                            d.like("?", "?") + " THEN 1 ELSE 0 END",
                        {Value{c.value}, Value{c.pattern}, Value{c.value}, Value{c.pattern}});
    EXPECT_EQ(r.rows[0].integer(0), c.ilike ? 1 : 0);
    EXPECT_EQ(r.rows[0].integer(1), c.like ? 1 : 0);
  }
  // A NULL value yields NULL rather than false, so IS NULL is true.
  db::Result nulls = read("SELECT CASE WHEN " + d.ilike("?", "?") + " IS NULL THEN 1 ELSE 0 END",
                          {Value{nullptr}, Value{"%"}});
  EXPECT_EQ(nulls.rows[0].integer(0), 1);
  EXPECT_EQ(read("SELECT " + d.lower("?"), {Value{"ÉCOLE Ω"}}).rows[0].text(0), "école ω");
}

// Writers from many threads at once all succeed, and numbers taken inside transactions
// that roll back are handed out again, so the sequence has neither gaps nor repeats.
TEST_P(DbDriverTest, ConcurrentWritersGetGaplessNumbers) {
  db_->write([](Connection& c) {
    c.exec_script(
        "CREATE TABLE businesses (id TEXT PRIMARY KEY);"
        "CREATE TABLE business_counters (business_id TEXT NOT NULL, name TEXT NOT NULL,"
        " value BIGINT NOT NULL, PRIMARY KEY (business_id, name));"
        "CREATE TABLE docs (number BIGINT PRIMARY KEY);");
  });
  // Each thread makes 15 attempts and refuses those where (t + i) % 5 == 0. Any 15 consecutive
  // values hold three multiples of 5, so each thread refuses 3, leaving 60 − 12 = 48 rows.
  constexpr int kThreads = 4, kEach = 15;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        try {
          db_->write([&](Connection& c) {
            int64_t n = db::next_number(c, "b1", "sales");
            // Throwing after next_number rolls the write back, so the number it took is handed out
            // again.
            if ((t + i) % 5 == 0) throw std::runtime_error("refused");
            c.query("INSERT INTO docs (number) VALUES (?)", {n});
          });
        } catch (const std::runtime_error& e) {
          // Any runtime_error other than the deliberate refusal counts as a failure.
          if (std::string(e.what()) != "refused") ++failures;
        }
        // Reads between writes make readers and writers from other threads overlap.
        db_->read([](Connection& c) { c.query("SELECT count(*) FROM docs"); });
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  db::Result r = read("SELECT number FROM docs ORDER BY number");
  // The numbers must run 1, 2, 3 and so on in order, with no gaps or repeats.
  for (size_t i = 0; i < r.rows.size(); ++i) EXPECT_EQ(r.rows[i].integer(0), int64_t(i + 1));
  EXPECT_EQ(r.rows.size(), size_t(kThreads * kEach - kThreads * kEach / 5));
}

// Runs every driver test on both engines; the PostgreSQL runs skip in SetUp without a URL.
INSTANTIATE_TEST_SUITE_P(Engines, DbDriverTest,
                         ::testing::Values(Backend::kSqlite, Backend::kPostgres), backend_name);

}  // namespace
}  // namespace tallo::testing
