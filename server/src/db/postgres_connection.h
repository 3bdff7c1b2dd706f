// One libpq connection. Used by one thread at a time.
#pragma once

#include <libpq-fe.h>

#include <string>

#include "db/db.h"

namespace tallo::db {

class PostgresConnection : public Connection {
 public:
  PostgresConnection(const std::string& url, const Dialect& dialect);
  ~PostgresConnection() override;
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  const Dialect& dialect() const override { return dialect_; }
  Result query(std::string_view sql, const std::vector<Value>& params = {}) override;
  void exec_script(std::string_view sql) override;

  void rollback_quietly() noexcept;
  // Connected and outside any transaction: fit to go back to the pool.
  bool reusable() const;
  // A statement failed and the server now ignores everything until ROLLBACK; a COMMIT
  // would silently roll back.
  bool transaction_failed() const { return PQtransactionStatus(conn_) == PQTRANS_INERROR; }

 private:
  [[noreturn]] void fail(PGresult* res, std::string_view context);

  PGconn* conn_ = nullptr;
  const Dialect& dialect_;
};

}  // namespace tallo::db
