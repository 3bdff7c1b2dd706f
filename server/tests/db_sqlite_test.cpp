// SQLite-only behaviour: settings of every connection and the writer's retry schedule.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "db/sqlite_driver.h"
#include "db_fixture.h"

namespace tallo::testing {
namespace {

TEST(DbSqlite, ConnectionsAreDurableAndEnforceForeignKeys) {
  ScratchDatabase scratch(Backend::kSqlite);
  auto db = db::open_sqlite(scratch.url());
  db->write([](db::Connection& c) {
    EXPECT_EQ(c.query("PRAGMA journal_mode").rows[0].text(0), "wal");
    EXPECT_EQ(c.query("PRAGMA synchronous").rows[0].integer(0), 2);  // FULL
    EXPECT_EQ(c.query("PRAGMA foreign_keys").rows[0].integer(0), 1);
    c.exec_script("CREATE TABLE t (id INTEGER PRIMARY KEY)");
  });
  db->read([](db::Connection& c) {
    EXPECT_EQ(c.query("PRAGMA synchronous").rows[0].integer(0), 2);
    EXPECT_EQ(c.query("PRAGMA foreign_keys").rows[0].integer(0), 1);
    // Readers cannot write, even by mistake.
    EXPECT_THROW(c.query("INSERT INTO t (id) VALUES (1)"), db::Error);
  });
}

// Another process holds the write lock for longer than one busy wait; the write goes
// through on a later attempt instead of failing with "database is locked".
TEST(DbSqlite, WriterRetriesWhileAnotherProcessHoldsTheLock) {
  ScratchDatabase scratch(Backend::kSqlite);
  auto db = db::open_sqlite(scratch.url(), {.busy_timeout_ms = 20, .readers = 2});
  db->write([](db::Connection& c) { c.exec_script("CREATE TABLE t (id INTEGER PRIMARY KEY)"); });

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(scratch.url().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO t (id) VALUES (1);", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  auto start = std::chrono::steady_clock::now();
  int attempts = 0;
  EXPECT_NO_THROW(db->write([&](db::Connection& c) {
    ++attempts;
    c.query("INSERT INTO t (id) VALUES (2)");
  }));
  release.join();
  sqlite3_close(other);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(attempts, 1);  // BEGIN IMMEDIATE waited; the function ran once
  db->read([](db::Connection& c) {
    EXPECT_EQ(c.query("SELECT count(*) FROM t").rows[0].integer(0), 2);
  });
}

TEST(DbSqlite, InMemoryDatabaseServesReadsAndWrites) {
  auto db = db::open_sqlite(":memory:");
  db->write([](db::Connection& c) {
    c.exec_script("CREATE TABLE t (id INTEGER PRIMARY KEY); INSERT INTO t VALUES (7);");
  });
  db->read([](db::Connection& c) { EXPECT_EQ(c.query("SELECT id FROM t").rows[0].integer(0), 7); });
}

}  // namespace
}  // namespace tallo::testing
