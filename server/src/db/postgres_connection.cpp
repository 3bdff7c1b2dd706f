/*
 * Wraps one libpq connection behind the Connection interface, turning `?` statements into typed
 * parameterized calls and text results back into Value cells. query rewrites placeholders, encodes
 * each parameter as text with a type oid, runs PQexecParams and converts every cell by its column
 * type. exec_script sends raw multi-statement text with PQexec. Both send failures through fail,
 * which throws an Error whose kind comes first from the connection status and then from the
 * SQLSTATE. rollback_quietly and reusable read the transaction status so that a pooling caller can
 * decide whether to keep the connection.
 */
#include "db/postgres_connection.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "db/placeholders.h"

namespace tallo::db {
namespace {

// Type oids from pg_type.h, which is not part of libpq's public headers.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

// Owns a PGresult so that it is cleared on every path, including when fail throws.
struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// Maps SQLSTATE codes onto error kinds. A missing state compares as empty and falls through to
// kOther, and any code in class 08 counts as a lost connection.
Error::Kind kind_of(const char* sqlstate) {
  std::string_view s = sqlstate == nullptr ? "" : sqlstate;
  if (s == "23505") return Error::Kind::kUnique;
  if (s == "23503") return Error::Kind::kForeignKey;
  if (s == "23514" || s == "23502") return Error::Kind::kCheck;
  if (s == "40001" || s == "40P01" || s == "55P03") return Error::Kind::kBusy;
  if (s.substr(0, 2) == "08" || s == "57P01" || s == "57P02" || s == "57P03") {
    return Error::Kind::kConnection;
  }
  return Error::Kind::kOther;
}

// Converts one text-format cell according to its column type oid; any type not listed, such as
// text, stays a string.
Value convert(const char* text, int len, Oid type) {
  std::string_view v(text, static_cast<size_t>(len));
  switch (type) {
    case kBool:
      // In text format, booleans arrive as "t" or "f".
      return v == "t";
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: {
      int64_t n = 0;
      std::from_chars(v.data(), v.data() + v.size(), n);
      return n;
    }
    case kNumeric: {
      // SUM() over BIGINT answers numeric; whole values come back as integers so that
      // callers see the same type as on SQLite.
      int64_t n = 0;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // A value counts as whole only if it parses in full: "42" gives int64 42, while "42.5" stops
      // at the dot and falls back to double 42.5.
      if (ec == std::errc() && end == v.data() + v.size()) return n;
      return std::strtod(std::string(v).c_str(), nullptr);
    }
    case kFloat4:
    case kFloat8:
      return std::strtod(std::string(v).c_str(), nullptr);
    default:
      return std::string(v);
  }
}

// Installed as the notice processor so that server notices are discarded instead of printed.
void ignore_notice(void*, const char*) {}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& url, const Dialect& dialect)
    : dialect_(dialect) {
  conn_ = PQconnectdb(url.c_str());
  // A null connection means memory ran out. Otherwise the failed connection object still carries
  // the error message, which is read before PQfinish frees it.
  if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
    std::string msg = conn_ != nullptr ? PQerrorMessage(conn_) : "out of memory";
    PQfinish(conn_);
    conn_ = nullptr;
    throw Error(Error::Kind::kConnection, "postgres connect: " + msg);
  }
  PQsetNoticeProcessor(conn_, ignore_notice, nullptr);
  try {
    // Sessions are pinned to UTF-8 and UTC so that text and time values read the same on every
    // connection.
    exec_script("SET client_encoding = 'UTF8'; SET TIME ZONE 'UTC'");
  } catch (...) {
    // A constructor that throws skips the destructor, so the connection is closed here.
    PQfinish(conn_);
    throw;
  }
}

PostgresConnection::~PostgresConnection() {
  PQfinish(conn_);
}

void PostgresConnection::fail(PGresult* res, std::string_view context) {
  const char* state = res != nullptr ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
  // A dead connection is reported as kConnection whatever SQLSTATE the result carries, so callers
  // can tell a lost link from a bad statement.
  Error::Kind kind = PQstatus(conn_) != CONNECTION_OK ? Error::Kind::kConnection : kind_of(state);
  std::string msg = res != nullptr ? PQresultErrorMessage(res) : PQerrorMessage(conn_);
  while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
  throw Error(kind, "postgres: " + msg + " [" + (state != nullptr ? state : "-") +
                        "] in: " + std::string(context));
}

Result PostgresConnection::query(std::string_view sql, const std::vector<Value>& params) {
  Rewritten rw = number_placeholders(sql);
  // The count is taken after rewriting, so a quoted `?` is not counted: "SELECT '?' , ?" needs
  // exactly one parameter.
  if (rw.params != params.size()) {
    throw std::logic_error("db: statement expects " + std::to_string(rw.params) +
                           " parameters, got " + std::to_string(params.size()));
  }
  // The texts live in storage until PQexecParams returns, because values only points into them. A
  // null Value keeps its nullptr entry and type 0, which libpq sends as SQL NULL.
  std::vector<std::string> storage(params.size());
  std::vector<const char*> values(params.size(), nullptr);
  std::vector<Oid> types(params.size(), 0);
  for (size_t i = 0; i < params.size(); ++i) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int64_t>) {
            storage[i] = std::to_string(v);
            types[i] = kInt8;
          } else if constexpr (std::is_same_v<T, double>) {
            char buf[32];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
            storage[i].assign(buf, end);
            types[i] = kFloat8;
          } else if constexpr (std::is_same_v<T, bool>) {
            storage[i] = v ? "true" : "false";
            types[i] = kBool;
          } else if constexpr (std::is_same_v<T, std::string>) {
            // A NUL cannot travel inside a C-string parameter, so such text is refused up front.
            if (std::memchr(v.data(), 0, v.size()) != nullptr) {
              throw Error(Error::Kind::kCheck, "text parameter contains a NUL character");
            }
            storage[i] = v;  // type left to the server, like an untyped literal
          }
          if constexpr (!std::is_same_v<T, std::nullptr_t>) values[i] = storage[i].c_str();
        },
        params[i]);
  }
  // Result format 0 asks for text cells, which convert then parses.
  ResultPtr res(PQexecParams(conn_, rw.sql.c_str(), static_cast<int>(params.size()), types.data(),
                             values.data(), nullptr, nullptr, 0));
  // A null result is treated as a fatal error, and fail then reads the connection's message.
  ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) fail(res.get(), sql);
  Result result;
  int ncols = PQnfields(res.get());
  int nrows = PQntuples(res.get());
  result.columns.reserve(ncols);
  std::vector<Oid> col_types(ncols);
  for (int c = 0; c < ncols; ++c) {
    result.columns.emplace_back(PQfname(res.get(), c));
    col_types[c] = PQftype(res.get(), c);
  }
  result.rows.reserve(nrows);
  for (int r = 0; r < nrows; ++r) {
    Row row;
    row.cells.reserve(ncols);
    for (int c = 0; c < ncols; ++c) {
      // NULL is checked first because PQgetvalue returns an empty string for it.
      if (PQgetisnull(res.get(), r, c)) {
        row.cells.emplace_back(nullptr);
      } else {
        row.cells.push_back(
            convert(PQgetvalue(res.get(), r, c), PQgetlength(res.get(), r, c), col_types[c]));
      }
    }
    result.rows.push_back(std::move(row));
  }
  // PQcmdTuples gives the row count as text, or an empty string for commands without one, which
  // leaves affected at its default.
  const char* affected = PQcmdTuples(res.get());
  if (affected != nullptr && *affected != '\0')
    result.affected = std::strtoll(affected, nullptr, 10);
  return result;
}

void PostgresConnection::exec_script(std::string_view sql) {
  std::string text(sql);
  ResultPtr res(PQexec(conn_, text.c_str()));
  ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
  // Only the first 200 characters of a script go into the error context.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(res.get(), sql.substr(0, 200));
}

void PostgresConnection::rollback_quietly() noexcept {
  if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) return;
  // Idle means no transaction is open, so nothing is sent; an open or failed transaction is rolled
  // back and its result discarded.
  if (PQtransactionStatus(conn_) == PQTRANS_IDLE) return;
  PQclear(PQexec(conn_, "ROLLBACK"));
}

bool PostgresConnection::reusable() const {
  return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK &&
         PQtransactionStatus(conn_) == PQTRANS_IDLE;
}

}  // namespace tallo::db
