/*
 * Holds the engine-independent parts of the database layer. Row gets typed accessors, Dialect
 * emits engine-specific SQL fragments, and `open` chooses a driver by URL prefix and migrates the
 * schema before returning.
 */
#include "db/db.h"

#include "db/migrations.h"
#include "db/postgres_driver.h"
#include "db/sqlite_driver.h"

namespace tallo::db {

int64_t Row::integer(size_t i) const {
  const Value& v = cells.at(i);
  // A PostgreSQL boolean reads as 1 or 0; any other non-integer throws bad_variant_access.
  if (const bool* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  return std::get<int64_t>(v);
}

bool Row::boolean(size_t i) const {
  const Value& v = cells.at(i);
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  // Any nonzero integer counts as true.
  return std::get<int64_t>(v) != 0;
}

std::optional<std::string> Row::opt_text(size_t i) const {
  if (is_null(i)) return std::nullopt;
  return text(i);
}

std::optional<int64_t> Row::opt_integer(size_t i) const {
  if (is_null(i)) return std::nullopt;
  return integer(i);
}

std::string Dialect::ilike(std::string_view lhs, std::string_view pattern) const {
  if (engine == Engine::kPostgres) {
    // Both operands are parenthesized so the expressions passed in keep their grouping; the
    // collation, when set, follows the pattern.
    return "(" + std::string(lhs) + ") ILIKE (" + std::string(pattern) + ")" + ilike_collate;
  }
  return "tallo_ilike(" + std::string(lhs) + ", " + std::string(pattern) + ")";
}

std::string Dialect::like(std::string_view lhs, std::string_view pattern) const {
  if (engine == Engine::kPostgres) {
    return "(" + std::string(lhs) + ") LIKE (" + std::string(pattern) + ")";
  }
  return "tallo_like(" + std::string(lhs) + ", " + std::string(pattern) + ")";
}

std::string Dialect::lower(std::string_view expr) const {
  if (engine == Engine::kPostgres) return "lower((" + std::string(expr) + ")" + ilike_collate + ")";
  return "lower(" + std::string(expr) + ")";
}

std::unique_ptr<Database> open(const std::string& url, const std::string& schema_dir) {
  // rfind at position 0 acts as a prefix test.
  bool postgres = url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
  std::unique_ptr<Database> db = postgres ? open_postgres(url) : open_sqlite(url);
  // The schema is migrated before any caller receives the handle.
  migrate(*db, schema_dir);
  return db;
}

}  // namespace tallo::db
