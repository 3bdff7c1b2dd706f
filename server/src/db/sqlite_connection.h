// One SQLite connection with its prepared-statement cache. Used by one thread at a time.
#pragma once

#include <sqlite3.h>

#include <string>
#include <unordered_map>

#include "db/db.h"

namespace tallo::db {

class SqliteConnection : public Connection {
 public:
  SqliteConnection(const std::string& path, bool reader, int busy_timeout_ms,
                   const Dialect& dialect);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  const Dialect& dialect() const override { return dialect_; }
  Result query(std::string_view sql, const std::vector<Value>& params = {}) override;
  void exec_script(std::string_view sql) override;

  // Ends an open transaction, ignoring failures (used on the way out of an error).
  void rollback_quietly() noexcept;

 private:
  void configure(const std::string& path, bool reader, int busy_timeout_ms);
  sqlite3_stmt* prepare(std::string_view sql);
  [[noreturn]] void fail(int rc, std::string_view context);

  sqlite3* db_ = nullptr;
  const Dialect& dialect_;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace tallo::db
