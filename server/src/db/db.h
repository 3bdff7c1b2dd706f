// The database interface every other area of the server uses. Two drivers implement
// it: SQLite (embedded default) and PostgreSQL (libpq). SQL is written once, with `?`
// placeholders, in the subset both understand; the PostgreSQL driver rewrites `?` to
// `$n` outside string literals. The few differences live in `Dialect`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tallo::db {

// A bound parameter or a column value. Money, quantities and percentages are int64
// hundredths; booleans are stored as 0/1 integers on SQLite and booleans on PostgreSQL.
using Value = std::variant<std::nullptr_t, int64_t, double, std::string, bool>;

struct Row {
  std::vector<Value> cells;

  bool is_null(size_t i) const { return std::holds_alternative<std::nullptr_t>(cells.at(i)); }
  // Integers come back as int64 on both drivers; text as std::string. These throw
  // std::bad_variant_access on a type mismatch (a programming error, not user input).
  int64_t integer(size_t i) const;
  // Accepts a bool (PostgreSQL) or a 0/1 integer (SQLite).
  bool boolean(size_t i) const;
  const std::string& text(size_t i) const { return std::get<std::string>(cells.at(i)); }
  std::optional<std::string> opt_text(size_t i) const;
  std::optional<int64_t> opt_integer(size_t i) const;
};

struct Result {
  std::vector<std::string> columns;
  std::vector<Row> rows;
  int64_t affected = 0;  // rows changed by INSERT/UPDATE/DELETE
};

// Thrown by drivers. `kind` lets callers map failures to HTTP statuses without parsing
// driver text; `what()` is the driver's message and must never reach a response.
struct Error : std::runtime_error {
  enum class Kind { kUnique, kForeignKey, kCheck, kBusy, kConnection, kOther };
  Kind kind;
  Error(Kind k, const std::string& msg) : std::runtime_error(msg), kind(k) {}
};

enum class Engine { kSqlite, kPostgres };

struct Dialect {
  Engine engine;
  // PostgreSQL only: a COLLATE clause (e.g. ` COLLATE "und-x-icu"`) added to ILIKE when
  // the database's own character type cannot fold non-ASCII letters (a "C" cluster).
  std::string ilike_collate = {};
  // Case-insensitive LIKE operator text ("ILIKE" on PostgreSQL; SQLite uses a
  // Unicode-aware function registered by its driver). Both use `\` as the escape
  // character, both fold non-ASCII letters, NULL on either side gives NULL.
  std::string ilike(std::string_view lhs, std::string_view pattern) const;
  // Case-sensitive LIKE with the same escape rules (SQLite's own LIKE ignores ASCII case
  // and has no escape character by default).
  std::string like(std::string_view lhs, std::string_view pattern) const;
  // Unicode lower case of `expr` (PostgreSQL's lower() folds only ASCII in a "C" cluster).
  std::string lower(std::string_view expr) const;
  // Row lock suffix for SELECT inside a write transaction ("" on SQLite, where the
  // writer already holds the database, " FOR UPDATE" on PostgreSQL).
  std::string_view for_update() const { return engine == Engine::kPostgres ? " FOR UPDATE" : ""; }
};

class Connection {
 public:
  virtual ~Connection() = default;
  virtual const Dialect& dialect() const = 0;
  // Runs one statement with bound parameters and returns every row.
  virtual Result query(std::string_view sql, const std::vector<Value>& params = {}) = 0;
  // Runs a script of statements without parameters (migrations).
  virtual void exec_script(std::string_view sql) = 0;
};

class Database {
 public:
  virtual ~Database() = default;
  virtual const Dialect& dialect() const = 0;
  // Runs `fn` in a read-only transaction on a pooled reader connection.
  virtual void read(const std::function<void(Connection&)>& fn) = 0;
  // Runs `fn` in one write transaction (SQLite: BEGIN IMMEDIATE on the single writer;
  // PostgreSQL: BEGIN ... COMMIT). Commits when `fn` returns, rolls back when it
  // throws and rethrows. Busy/serialization failures are retried on a fixed schedule
  // before `fn` has had any visible effect: `fn` may therefore run more than once and
  // must not act outside the transaction until write() returns. Calling write() again
  // from inside `fn` is a programming error (std::logic_error).
  virtual void write(const std::function<void(Connection&)>& fn) = 0;
};

// Opens "postgresql://..." / "postgres://..." with libpq, anything else as a SQLite file
// path (created when missing). Applies the numbered migrations from `schema_dir`.
std::unique_ptr<Database> open(const std::string& url, const std::string& schema_dir);

}  // namespace tallo::db
