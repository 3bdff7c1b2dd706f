/*
 * Wraps one SQLite handle behind the Connection interface, either as the writer or as a read-only
 * reader. The constructor opens the file, and configure sets WAL, sync and foreign keys (plus
 * query_only for readers) and registers tallo_like, tallo_ilike and a replacement lower built on
 * the Unicode helpers. query prepares statements through a per-connection cache, binds Value
 * parameters, steps through the rows and maps each cell by its stored type. exec_script runs
 * multi-statement text through sqlite3_exec. Errors on every path become an Error whose kind comes
 * from the extended result code.
 */
#include "db/sqlite_connection.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

#include "db/unicode.h"

namespace tallo::db {
namespace {

// Once the cache holds this many distinct statement texts, it is finalized as a whole and started
// over.
constexpr size_t kStatementCacheSize = 256;

// Constraint subtypes are matched on the full extended code first. Everything else is classified
// by the primary code in the low byte, so any SQLITE_BUSY variant counts as kBusy.
Error::Kind kind_of(int extended) {
  switch (extended) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      return Error::Kind::kUnique;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      return Error::Kind::kForeignKey;
    case SQLITE_CONSTRAINT_CHECK:
    case SQLITE_CONSTRAINT_NOTNULL:
      return Error::Kind::kCheck;
    default:
      break;
  }
  switch (extended & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Error::Kind::kBusy;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Error::Kind::kConnection;
    default:
      return Error::Kind::kOther;
  }
}

std::string_view arg_text(sqlite3_value* v) {
  // The length comes from sqlite3_value_bytes, which is read after the text conversion it
  // describes.
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return {p == nullptr ? "" : p, static_cast<size_t>(sqlite3_value_bytes(v))};
}

void like_function(sqlite3_context* ctx, int, sqlite3_value** argv, bool fold) {
  // If either argument is NULL the result is NULL, as with SQL's own LIKE.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  try {
    std::string text(arg_text(argv[0]));
    std::string pattern(arg_text(argv[1]));
    sqlite3_result_int(ctx, like_match(text, pattern, fold) ? 1 : 0);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

void ilike_fn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  like_function(ctx, argc, argv, true);
}
void like_fn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  like_function(ctx, argc, argv, false);
}

// Registered as lower with one argument, it replaces SQLite's built-in ASCII-only lower on this
// connection with fold_case.
void lower_fn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string folded = fold_case(arg_text(argv[0]));
  // SQLITE_TRANSIENT makes SQLite copy the text, because folded is freed on return.
  sqlite3_result_text(ctx, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path, bool reader, int busy_timeout_ms,
                                   const Dialect& dialect)
    : dialect_(dialect) {
  // NOMUTEX drops SQLite's per-connection locking, which limits each connection to one thread at a
  // time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw Error(Error::Kind::kConnection, "sqlite open " + path + ": " + msg);
  }
  try {
    configure(path, reader, busy_timeout_ms);
  } catch (...) {
    // The handle is closed here because the destructor does not run when the constructor throws.
    sqlite3_close_v2(db_);
    throw;
  }
}

void SqliteConnection::configure(const std::string& path, bool reader, int busy_timeout_ms) {
  // Extended codes are switched on so that kind_of and fail can tell constraint types apart.
  sqlite3_extended_result_codes(db_, 1);
  // The busy timeout goes first: even switching to WAL can meet another process's lock.
  sqlite3_busy_timeout(db_, busy_timeout_ms);
  if (!reader) {
    Result mode = query("PRAGMA journal_mode = WAL");
    // An in-memory database cannot use WAL and reports another mode, so only file databases must
    // confirm "wal".
    if (path != ":memory:" &&
        (mode.rows.empty() || std::get<std::string>(mode.rows[0].cells[0]) != "wal")) {
      throw Error(Error::Kind::kConnection, "sqlite: cannot switch " + path + " to WAL");
    }
  }
  // An acknowledged sale must survive a power cut, so every commit is synced.
  exec_script("PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
  // Readers never set the journal mode and are made query_only, so any write through them fails.
  if (reader) exec_script("PRAGMA query_only = ON;");
  // DETERMINISTIC and INNOCUOUS let SQLite use these functions in indexes, CHECK constraints and
  // views.
  int fn_flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  sqlite3_create_function_v2(db_, "tallo_ilike", 2, fn_flags, nullptr, ilike_fn, nullptr, nullptr,
                             nullptr);
  sqlite3_create_function_v2(db_, "tallo_like", 2, fn_flags, nullptr, like_fn, nullptr, nullptr,
                             nullptr);
  sqlite3_create_function_v2(db_, "lower", 1, fn_flags, nullptr, lower_fn, nullptr, nullptr,
                             nullptr);
}

SqliteConnection::~SqliteConnection() {
  // Every cached statement is finalized before the handle closes.
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

void SqliteConnection::fail(int rc, std::string_view context) {
  int extended = sqlite3_extended_errcode(db_);
  // The handle's extended code is trusted only when its primary byte matches rc; otherwise rc
  // itself is classified.
  if ((extended & 0xFF) != (rc & 0xFF)) extended = rc;
  throw Error(kind_of(extended), std::string("sqlite: ") + sqlite3_errmsg(db_) + " [" +
                                     std::to_string(extended) + "] in: " + std::string(context));
}

sqlite3_stmt* SqliteConnection::prepare(std::string_view sql) {
  std::string key(sql);
  // The cache key is the exact SQL text, so two spacings of one statement are prepared separately.
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  // PERSISTENT tells SQLite that the statement will be kept and reused.
  int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
  if (rc != SQLITE_OK) fail(rc, sql);
  // Text that holds only whitespace or comments prepares to no statement.
  if (stmt == nullptr) throw std::logic_error("db: empty statement");
  // Anything after the first statement other than whitespace or semicolons is refused, since only
  // the first statement would run.
  for (const char* p = tail; p != nullptr && p < sql.data() + sql.size(); ++p) {
    if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';') {
      sqlite3_finalize(stmt);
      throw std::logic_error("db: query() takes one statement; use exec_script()");
    }
  }
  if (cache_.size() >= kStatementCacheSize) {
    // The cache is emptied all at once; the statement about to be added is new and not among those
    // finalized.
    for (auto& [text, old] : cache_) sqlite3_finalize(old);
    cache_.clear();
  }
  cache_.emplace(std::move(key), stmt);
  return stmt;
}

Result SqliteConnection::query(std::string_view sql, const std::vector<Value>& params) {
  sqlite3_stmt* stmt = prepare(sql);
  // Resetting and clearing the bindings on every exit, throws included, leaves the cached
  // statement ready for the next call.
  struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
  } reset{stmt};
  // SQLite numbers the `?` marks itself, so the count is checked before anything is bound.
  if (static_cast<size_t>(sqlite3_bind_parameter_count(stmt)) != params.size()) {
    throw std::logic_error("db: statement expects " +
                           std::to_string(sqlite3_bind_parameter_count(stmt)) +
                           " parameters, got " + std::to_string(params.size()));
  }
  for (size_t i = 0; i < params.size(); ++i) {
    int idx = static_cast<int>(i + 1);
    int rc = std::visit(
        [&](const auto& v) -> int {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::nullptr_t>) {
            return sqlite3_bind_null(stmt, idx);
          } else if constexpr (std::is_same_v<T, int64_t>) {
            return sqlite3_bind_int64(stmt, idx, v);
          } else if constexpr (std::is_same_v<T, double>) {
            return sqlite3_bind_double(stmt, idx, v);
          } else if constexpr (std::is_same_v<T, bool>) {
            return sqlite3_bind_int(stmt, idx, v ? 1 : 0);
          } else {
            // PostgreSQL refuses NUL in text; refuse it here too so both behave alike.
            if (std::memchr(v.data(), 0, v.size()) != nullptr) {
              throw Error(Error::Kind::kCheck, "text parameter contains a NUL character");
            }
            return sqlite3_bind_text64(stmt, idx, v.data(), v.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
          }
        },
        params[i]);
    if (rc != SQLITE_OK) fail(rc, sql);
  }
  Result result;
  int ncols = sqlite3_column_count(stmt);
  result.columns.reserve(ncols);
  for (int c = 0; c < ncols; ++c) result.columns.emplace_back(sqlite3_column_name(stmt, c));
  for (;;) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) fail(rc, sql);
    Row row;
    row.cells.reserve(ncols);
    for (int c = 0; c < ncols; ++c) {
      // Cells follow each value's stored type, not the declared column type; blobs fall through to
      // the text branch.
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
          row.cells.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, c)));
          break;
        case SQLITE_FLOAT:
          row.cells.emplace_back(sqlite3_column_double(stmt, c));
          break;
        case SQLITE_NULL:
          row.cells.emplace_back(nullptr);
          break;
        default: {
          const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.cells.emplace_back(std::string(p == nullptr ? "" : p,
                                             static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
        }
      }
    }
    result.rows.push_back(std::move(row));
  }
  // sqlite3_changes64 keeps the count from the last write, so read-only statements report 0
  // instead.
  result.affected = sqlite3_stmt_readonly(stmt) ? 0 : sqlite3_changes64(db_);
  return result;
}

void SqliteConnection::exec_script(std::string_view sql) {
  std::string text(sql);
  char* err = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err != nullptr ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    // The error kind comes from the handle's extended code once sqlite3_exec has failed.
    int extended = sqlite3_extended_errcode(db_);
    throw Error(kind_of(extended), "sqlite: " + msg);
  }
}

void SqliteConnection::rollback_quietly() noexcept {
  // Autocommit being off means a transaction is open; otherwise nothing is sent, and a failed
  // ROLLBACK is ignored.
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace tallo::db
