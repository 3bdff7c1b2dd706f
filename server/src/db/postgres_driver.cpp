/*
 * Implements Database for PostgreSQL over a bounded pool of PostgresConnection objects, guarded by
 * one mutex and condition variable. read and write both go through run, which leases a connection,
 * sends BEGIN, runs the callback and commits, rolling back on any exception. write also wraps run
 * in with_retries, so a busy failure repeats the whole transaction. Lease returns a healthy
 * connection to the idle list and otherwise closes it, and open_ counts every live connection,
 * leased or idle. The constructor probes the server once to pick the collation placed after ILIKE.
 */
#include "db/postgres_driver.h"

#include <condition_variable>
#include <mutex>
#include <vector>

#include "db/postgres_connection.h"
#include "db/retry.h"
#include "db/write_guard.h"

namespace tallo::db {
namespace {

class PostgresDatabase : public Database {
 public:
  PostgresDatabase(std::string url, const PostgresOptions& options)
      : url_(std::move(url)), options_(options) {
    // Probe once: a cluster initialised with the "C" character type folds only ASCII
    // in ILIKE; ICU's root collation folds every script.
    PostgresConnection probe(url_, dialect_);
    // Runs a case-insensitive match of non-ASCII text with the given collation suffix and reports
    // whether the server treated the two as equal.
    auto folds = [&](const std::string& collate) {
      Result r = probe.query("SELECT 'ÉCOLE Ω'::text ILIKE 'école ω'::text" + collate);
      return !r.rows.empty() && r.rows[0].boolean(0);
    };
    // The ICU collation is used only when plain ILIKE fails, the collation exists, and it actually
    // folds; otherwise ilike_collate keeps its default.
    if (!folds("")) {
      Result icu = probe.query("SELECT 1 FROM pg_collation WHERE collname = 'und-x-icu'");
      if (!icu.rows.empty() && folds(" COLLATE \"und-x-icu\"")) {
        dialect_.ilike_collate = " COLLATE \"und-x-icu\"";
      }
    }
  }

  const Dialect& dialect() const override { return dialect_; }

  void read(const std::function<void(Connection&)>& fn) override {
    run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", fn);
  }

  void write(const std::function<void(Connection&)>& fn) override {
    WriteGuard guard(this);
    with_retries([&] { run("BEGIN", fn); });
  }

  void session(const std::function<void(Connection&)>& fn) {
    Lease lease(*this);
    fn(*lease.conn);
  }

 private:
  // Borrows a connection; one that broke or was left inside a transaction is closed
  // instead of going back to the pool.
  struct Lease {
    PostgresDatabase& db;
    std::unique_ptr<PostgresConnection> conn;
    explicit Lease(PostgresDatabase& d) : db(d) {
      std::unique_lock lock(db.mu_);
      // Waits until an idle connection exists or fewer than the configured number are open; with
      // connections set to 8, a ninth concurrent lease blocks until one is released.
      db.cv_.wait(lock, [&] { return !db.idle_.empty() || db.open_ < db.options_.connections; });
      if (!db.idle_.empty()) {
        conn = std::move(db.idle_.back());
        db.idle_.pop_back();
        return;
      }
      // The slot is claimed under the lock, but the connection opens outside it so that a slow
      // connect does not stall other leases; a failed connect gives the slot back.
      ++db.open_;
      lock.unlock();
      try {
        conn = std::make_unique<PostgresConnection>(db.url_, db.dialect_);
      } catch (...) {
        release(nullptr);
        throw;
      }
    }
    ~Lease() {
      // A live connection left inside a transaction is rolled back first, which can make it
      // reusable again; a broken one stays unusable and is dropped.
      if (conn && !conn->reusable()) conn->rollback_quietly();
      release(conn && conn->reusable() ? std::move(conn) : nullptr);
    }
    void release(std::unique_ptr<PostgresConnection> back) {
      std::lock_guard lock(db.mu_);
      if (back) {
        db.idle_.push_back(std::move(back));
      } else {
        // Dropping a connection frees its slot, and notify_one wakes one waiter either way.
        --db.open_;
      }
      db.cv_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
  };

  void run(const char* begin, const std::function<void(Connection&)>& fn) {
    // A pooled connection may have died while idle (server restart); that shows only at
    // BEGIN, before `fn` ran, so another connection is tried.
    for (size_t attempt = 0;; ++attempt) {
      Lease lease(*this);
      try {
        lease.conn->exec_script(begin);
      } catch (const Error& e) {
        // Only a connection error at BEGIN is retried, with a fresh lease each time and at most
        // options_.connections more times; the destructor drops the broken lease. Errors raised by
        // fn are never retried here.
        if (e.kind != Error::Kind::kConnection || attempt >= options_.connections) throw;
        continue;
      }
      try {
        fn(*lease.conn);
        // If the callback caught a statement error, the transaction is aborted and a COMMIT would
        // silently roll it back, so the failure is reported instead.
        if (lease.conn->transaction_failed()) {
          throw Error(Error::Kind::kOther, "postgres: transaction failed earlier; not committed");
        }
        lease.conn->exec_script("COMMIT");
      } catch (...) {
        lease.conn->rollback_quietly();
        throw;
      }
      return;
    }
  }

  const std::string url_;
  const PostgresOptions options_;
  Dialect dialect_{Engine::kPostgres};
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::unique_ptr<PostgresConnection>> idle_;
  size_t open_ = 0;
};

}  // namespace

std::unique_ptr<Database> open_postgres(const std::string& url, const PostgresOptions& options) {
  return std::make_unique<PostgresDatabase>(url, options);
}

bool with_session(Database& db, const std::function<void(Connection&)>& fn) {
  // Only a PostgresDatabase supports sessions; any other Database returns false without calling
  // fn.
  auto* pg = dynamic_cast<PostgresDatabase*>(&db);
  if (pg == nullptr) return false;
  pg->session(fn);
  return true;
}

}  // namespace tallo::db
