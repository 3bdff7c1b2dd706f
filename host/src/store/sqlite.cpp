/*
 * Wraps SQLite prepared statements, script execution and write transactions so that each object
 * owns its handle and releases it in its destructor. Failures become bridge::Rejected carrying the
 * connection's current error message.
 */
#include "store/sqlite.h"

#include "bridge/rejected.h"

namespace store {
namespace {

[[noreturn]] void fail(sqlite3* db) {
  throw bridge::Rejected(sqlite3_errmsg(db));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  // Only the first statement in sql is prepared, because the pointer to the rest of the text is
  // ignored.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) !=
      SQLITE_OK) {
    fail(db);
  }
}

Statement::~Statement() {
  sqlite3_finalize(statement_);
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary passed in may be destroyed right
  // after the call.
  if (sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                          SQLITE_UTF8) != SQLITE_OK) {
    fail(db_);
  }
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) fail(db_);
  return *this;
}

bool Statement::step() {
  int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // fail never returns, so no value is needed after it.
  fail(db_);
}

void Statement::reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

std::string Statement::text(int column) const {
  // The text is fetched before its byte count, so the count refers to the converted text; a NULL
  // column gives an empty string.
  const auto* bytes = sqlite3_column_text(statement_, column);
  int size = sqlite3_column_bytes(statement_, column);
  return bytes == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(bytes), size);
}

std::int64_t Statement::integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

void exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw bridge::Rejected(text);
  }
}

Transaction::Transaction(sqlite3* db) : db_(db) {
  // IMMEDIATE takes the write lock at the start instead of at the first write.
  exec(db, "BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  // If COMMIT throws, open_ stays true and the destructor rolls the transaction back.
  exec(db_, "COMMIT");
  open_ = false;
}

}  // namespace store
