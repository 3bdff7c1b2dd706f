/*
 * Implements the SQLite database with one writer connection and a pool of reader connections.
 * Writes hold writer_mu_, start with BEGIN IMMEDIATE and go through with_retries. Reads borrow a
 * reader through Lease, which opens readers lazily up to options.readers and blocks on pool_cv_
 * while all are in use. Every transaction goes through run(), which commits when the callback
 * returns, and rolls back and rethrows when it throws. An in-memory database sends reads to the
 * writer, because that connection holds its only copy.
 */
#include "db/sqlite_driver.h"

#include <condition_variable>
#include <mutex>
#include <vector>

#include "db/retry.h"
#include "db/sqlite_connection.h"
#include "db/write_guard.h"

namespace tallo::db {
namespace {

class SqliteDatabase : public Database {
 public:
  // An empty path counts as in-memory and is opened as ":memory:". dialect_ is declared before
  // writer_, so it is built before the writer's constructor takes a reference to it; reordering
  // the fields would hand over an unconstructed object.
  SqliteDatabase(std::string path, const SqliteOptions& options)
      : path_(std::move(path)),
        options_(options),
        memory_(path_ == ":memory:" || path_.empty()),
        writer_(std::make_unique<SqliteConnection>(memory_ ? ":memory:" : path_, false,
                                                   options.busy_timeout_ms, dialect_)) {}

  const Dialect& dialect() const override { return dialect_; }

  void read(const std::function<void(Connection&)>& fn) override {
    if (memory_) {
      // A private in-memory database exists only on the writer's connection.
      std::lock_guard lock(writer_mu_);
      run(*writer_, "BEGIN", fn);
      return;
    }
    // The Lease destructor returns the reader to the pool even when fn throws.
    Lease lease(*this);
    run(*lease.conn, "BEGIN", fn);
  }

  void write(const std::function<void(Connection&)>& fn) override {
    // The guard comes before the lock, so a nested write() on the same thread throws instead of
    // blocking forever on the non-recursive writer_mu_.
    WriteGuard guard(this);
    std::lock_guard lock(writer_mu_);
    // If with_retries calls the lambda again, fn runs again from the start in a new transaction.
    with_retries([&] { run(*writer_, "BEGIN IMMEDIATE", fn); });
  }

 private:
  static void run(SqliteConnection& conn, const char* begin,
                  const std::function<void(Connection&)>& fn) {
    conn.exec_script(begin);
    try {
      fn(conn);
      conn.exec_script("COMMIT");
    } catch (...) {
      conn.rollback_quietly();
      throw;
    }
  }

  // A reader borrowed from the pool for one read transaction.
  struct Lease {
    SqliteDatabase& db;
    std::unique_ptr<SqliteConnection> conn;
    explicit Lease(SqliteDatabase& d) : db(d) {
      std::unique_lock lock(db.pool_mu_);
      db.pool_cv_.wait(lock,
                       [&] { return !db.idle_.empty() || db.created_ < db.options_.readers; });
      if (!db.idle_.empty()) {
        conn = std::move(db.idle_.back());
        db.idle_.pop_back();
        return;
      }
      // The slot is claimed under the lock, so concurrent leases cannot open more than
      // options.readers readers while this one opens outside the lock. If the open fails, the
      // claim is undone and one waiter is woken to try in its place.
      ++db.created_;
      lock.unlock();
      try {
        conn = std::make_unique<SqliteConnection>(db.path_, true, db.options_.busy_timeout_ms,
                                                  db.dialect_);
      } catch (...) {
        std::lock_guard relock(db.pool_mu_);
        --db.created_;
        db.pool_cv_.notify_one();
        throw;
      }
    }
    ~Lease() {
      std::lock_guard lock(db.pool_mu_);
      db.idle_.push_back(std::move(conn));
      // Waking a single waiter is enough, because exactly one connection became idle.
      db.pool_cv_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
  };

  const std::string path_;
  const SqliteOptions options_;
  const bool memory_;
  const Dialect dialect_{Engine::kSqlite};
  std::mutex writer_mu_;
  std::unique_ptr<SqliteConnection> writer_;
  std::mutex pool_mu_;
  std::condition_variable pool_cv_;
  std::vector<std::unique_ptr<SqliteConnection>> idle_;
  size_t created_ = 0;
};

}  // namespace

std::unique_ptr<Database> open_sqlite(const std::string& path, const SqliteOptions& options) {
  return std::make_unique<SqliteDatabase>(path, options);
}

}  // namespace tallo::db
