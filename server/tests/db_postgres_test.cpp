// PostgreSQL-only behaviour: deadlocks are retried, and reads see one snapshot.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "db/postgres_driver.h"
#include "db_fixture.h"

namespace tallo::testing {
namespace {

// Opens the PostgreSQL driver directly on a scratch database seeded with two account rows at zero.
class DbPostgresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TALLO_SKIP_WITHOUT_BACKEND(Backend::kPostgres);
    scratch_ = std::make_unique<ScratchDatabase>(Backend::kPostgres);
    db_ = db::open_postgres(scratch_->url());
    db_->write([](db::Connection& c) {
      c.exec_script(
          "CREATE TABLE accounts (id INTEGER PRIMARY KEY, n BIGINT NOT NULL);"
          "INSERT INTO accounts VALUES (1, 0), (2, 0);");
    });
  }
  std::unique_ptr<ScratchDatabase> scratch_;
  std::unique_ptr<db::Database> db_;
};

// Two writers lock the same rows in opposite order; the server kills one with a
// deadlock, the driver runs it again, and both updates land exactly once.
TEST_F(DbPostgresTest, DeadlockedWriterIsRetried) {
  // Each writer waits here after its first update, so both hold one row lock before asking for the
  // other's, which forces the deadlock.
  std::barrier both_locked_first(2);
  std::atomic<int> runs{0};
  auto writer = [&](int first, int second) {
    // waited is captured outside the function and stays true across the rerun, so the retried
    // attempt skips the barrier, where no second thread would arrive.
    bool waited = false;
    db_->write([&](db::Connection& c) {
      ++runs;
      c.query("UPDATE accounts SET n = n + 1 WHERE id = ?", {int64_t{first}});
      if (!waited) {
        waited = true;
        both_locked_first.arrive_and_wait();
      }
      c.query("UPDATE accounts SET n = n + 1 WHERE id = ?", {int64_t{second}});
    });
  };
  std::thread a(writer, 1, 2);
  std::thread b(writer, 2, 1);
  a.join();
  b.join();
  // Three runs means one per writer plus one rerun of the writer the server killed.
  EXPECT_EQ(runs.load(), 3);
  db_->read([](db::Connection& c) {
    auto r = c.query("SELECT n FROM accounts ORDER BY id");
    // Both rows at 2 shows the killed attempt's first update was rolled back before its rerun.
    EXPECT_EQ(r.rows[0].integer(0), 2);
    EXPECT_EQ(r.rows[1].integer(0), 2);
  });
}

TEST_F(DbPostgresTest, ReadSeesOneSnapshotAndCannotWrite) {
  db_->read([&](db::Connection& c) {
    int64_t before = c.query("SELECT count(*) FROM accounts").rows[0].integer(0);
    // The write on the other thread commits before the second count, and the unchanged count shows
    // the read keeps the snapshot it began with.
    std::thread([&] {
      db_->write([](db::Connection& w) { w.query("INSERT INTO accounts VALUES (3, 0)"); });
    }).join();
    EXPECT_EQ(c.query("SELECT count(*) FROM accounts").rows[0].integer(0), before);
  });
  // Any statement that changes data inside read throws db::Error.
  EXPECT_THROW(db_->read([](db::Connection& c) { c.query("DELETE FROM accounts"); }), db::Error);
}

TEST_F(DbPostgresTest, SwallowedStatementErrorIsNotReportedAsCommitted) {
  EXPECT_THROW(db_->write([](db::Connection& c) {
    c.query("UPDATE accounts SET n = 5 WHERE id = 1");
    try {
      // The duplicate key fails and the error is swallowed here, yet write must still throw rather
      // than commit, and the update to 5 must be gone.
      c.query("INSERT INTO accounts VALUES (1, 0)");
    } catch (const db::Error&) {
    }
  }),
               db::Error);
  db_->read([](db::Connection& c) {
    EXPECT_EQ(c.query("SELECT n FROM accounts WHERE id = 1").rows[0].integer(0), 0);
  });
}

}  // namespace
}  // namespace tallo::testing
