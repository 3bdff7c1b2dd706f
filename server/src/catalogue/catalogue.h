// The typed catalogue: one declarative description of every table the REST engine may
// read. SQL identifiers come only from here (through `quote`), so a name typed by a
// client can reach SQL only after it matched an entry. `verify` compares the catalogue
// with the live schema at start-up so the two cannot drift apart.
//
// Storage conventions behind the wire types (both databases store them the same way):
//  - kUuid, kText: TEXT.
//  - kInteger: BIGINT/INTEGER whole numbers (sale numbers, reorder points).
//  - kHundredths: BIGINT exact hundredths (money in cents, quantities in 1/100 unit,
//    percentages in 1/100 percent); written to JSON as a decimal number (1250 -> 12.5).
//  - kBoolean: BOOLEAN (0/1 on SQLite, which the drivers hand back as int64 there).
//  - kTimestamp: TEXT "YYYY-MM-DDTHH:MM:SS.mmm+00:00", always UTC and always that width,
//    so text order is time order and the stored text is already the wire form.
//  - kDate: TEXT "YYYY-MM-DD".
//  - kJson: TEXT holding a JSON document, written into responses as is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/db.h"

namespace tallo::catalogue {

enum class Type { kUuid, kText, kInteger, kHundredths, kBoolean, kTimestamp, kDate, kJson };

struct Column {
  std::string_view name;
  Type type;
  bool nullable;
};

// `column` of the owning table references `ref_column` (a primary key or unique column)
// of `table`.
struct ForeignKey {
  std::string_view column;
  std::string_view table;
  std::string_view ref_column;
  // PostgreSQL's default constraint name "<owner>_<column>_fkey", usable as an embed hint.
  std::string constraint_name(std::string_view owner) const;
};

struct Table {
  std::string_view name;
  std::vector<Column> columns;  // schema order; `*` expands to these
  std::vector<std::string_view> primary_key;
  // The column holding the owning business id ("id" for `businesses` itself).
  std::string_view business_column;
  std::vector<ForeignKey> foreign_keys;
  // Columns that exist in the schema but are never exposed (server bookkeeping such as
  // normalised lookup keys); `verify` knows them, the REST engine must not.
  std::vector<std::string_view> internal_columns;

  // nullptr when the table has no such column.
  const Column* column(std::string_view name) const;
};

// Every exposed table, in dependency order (a table comes after those it references).
const std::vector<Table>& tables();
// nullptr when no table has that name.
const Table* find_table(std::string_view name);

// One way of embedding `to` into rows of `from`, derived from a foreign key.
//  to-one  (`to_many` false): the key lives on `from`; join from.fk.column = to.fk.ref_column.
//  to-many (`to_many` true):  the key lives on `to`;   join to.fk.column = from.fk.ref_column.
struct Relationship {
  const Table* from;
  const Table* to;
  const ForeignKey* fk;
  bool to_many;
};

// Every relationship between the two tables (several when more than one key links them,
// e.g. `stock_transfers.from_store` and `.to_store`; the caller resolves the ambiguity
// with a hint). Empty when they are unrelated.
std::vector<Relationship> relationships(const Table& from, const Table& to);

// Double-quoted SQL identifier. Only ever called with catalogue names.
std::string quote(std::string_view identifier);

// Differences between the catalogue and the schema the connection sees (missing tables
// or columns, wrong nullability, extra NOT NULL columns the catalogue does not know).
// Empty when they agree.
std::vector<std::string> differences(db::Connection& conn);
// Throws std::runtime_error listing the differences, if any.
void verify(db::Database& db);

}  // namespace tallo::catalogue
