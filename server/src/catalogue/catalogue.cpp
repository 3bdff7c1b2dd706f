#include "catalogue/catalogue.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>

namespace tallo::catalogue {
namespace {

std::string lower_ascii(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative char
  // values, which UTF-8 bytes produce.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Declared SQL type families each wire type may be stored in.
bool storable(Type type, const std::string& declared) {
  // The match ignores case, so "BIGINT" and "bigint" both pass for integer types. Every type not
  // listed (uuid, text, timestamp, date, json) must be declared exactly "text".
  std::string d = lower_ascii(declared);
  switch (type) {
    case Type::kInteger:
    case Type::kHundredths:
      return d == "bigint" || d == "integer";
    case Type::kBoolean:
      return d == "boolean";
    default:
      return d == "text";
  }
}

// A column as the database reports it: `type` is the declared type text, and `nullable` is whether
// NULL is allowed.
struct LiveColumn {
  std::string type;
  bool nullable;
};

struct LiveTable {
  std::map<std::string, LiveColumn> columns;
  std::vector<std::string> foreign_keys;  // "column->table.column", single-column keys only
};

// An empty `columns` map is how a missing table shows up; both engines simply return no rows for
// an unknown name.
LiveTable inspect(db::Connection& conn, std::string_view table) {
  LiveTable live;
  std::string name(table);
  if (conn.dialect().engine == db::Engine::kSqlite) {
    for (const db::Row& r :
         conn.query("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)", {name}).rows) {
      // SQLite lets a lone TEXT primary key hold NULL; our tables never store one.
      bool not_null = r.integer(2) != 0 || r.integer(3) != 0;
      live.columns[r.text(0)] = {r.text(1), !not_null};
    }
    std::map<int64_t, int> parts;
    db::Result fks = conn.query(
        "SELECT id, \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?)", {name});
    for (const db::Row& r : fks.rows) ++parts[r.integer(0)];
    for (const db::Row& r : fks.rows) {
      if (parts[r.integer(0)] == 1) {
        live.foreign_keys.push_back(r.text(2) + "->" + r.text(1) + "." + r.text(3));
      }
    }
    return live;
  }
  for (const db::Row& r : conn.query("SELECT column_name, data_type, is_nullable "
                                     "FROM information_schema.columns "
                                     "WHERE table_schema = current_schema() AND table_name = ?",
                                     {name})
                              .rows) {
    // is_nullable holds the text "YES" or "NO".
    live.columns[r.text(0)] = {r.text(1), r.text(2) == "YES"};
  }
  // PostgreSQL arrays start at index 1, so conkey[1] and confkey[1] are the sole referencing and
  // referenced columns of a single-column key.
  for (const db::Row& r :
       conn.query("SELECT a.attname, rt.relname, ra.attname FROM pg_constraint c "
                  "JOIN pg_class t ON t.oid = c.conrelid "
                  "JOIN pg_namespace n ON n.oid = t.relnamespace "
                  "JOIN pg_class rt ON rt.oid = c.confrelid "
                  "JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1] "
                  "JOIN pg_attribute ra ON ra.attrelid = c.confrelid AND ra.attnum = c.confkey[1] "
                  "WHERE c.contype = 'f' AND cardinality(c.conkey) = 1 "
                  "AND n.nspname = current_schema() AND t.relname = ?",
                  {name})
           .rows) {
    // The same "column->table.column" text as the SQLite branch, so differences compares keys from
    // either engine as plain strings.
    live.foreign_keys.push_back(r.text(0) + "->" + r.text(1) + "." + r.text(2));
  }
  return live;
}

}  // namespace

// For example, owner "stores" with column "business_id" gives "stores_business_id_fkey".
std::string ForeignKey::constraint_name(std::string_view owner) const {
  return std::string(owner) + "_" + std::string(column) + "_fkey";
}

const Column* Table::column(std::string_view wanted) const {
  for (const Column& c : columns) {
    if (c.name == wanted) return &c;
  }
  return nullptr;
}

const Table* find_table(std::string_view name) {
  for (const Table& t : tables()) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

// Keys on `from` come first as to-one entries, then keys on `to` as to-many entries. In a to-many
// entry, `fk` points into to.foreign_keys. For example, relationships(stores, stock_transfers)
// finds no key on stores, then from_store and to_store on stock_transfers, giving two to-many
// entries.
std::vector<Relationship> relationships(const Table& from, const Table& to) {
  std::vector<Relationship> out;
  for (const ForeignKey& fk : from.foreign_keys) {
    if (fk.table == to.name) out.push_back({&from, &to, &fk, false});
  }
  // A table referencing itself has only the to-one direction worth planning.
  if (&from == &to) return out;
  for (const ForeignKey& fk : to.foreign_keys) {
    if (fk.table == from.name) out.push_back({&from, &to, &fk, true});
  }
  return out;
}

// Embedded double quotes are doubled, so a"b becomes "a""b".
std::string quote(std::string_view identifier) {
  std::string out = "\"";
  for (char c : identifier) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::vector<std::string> differences(db::Connection& conn) {
  std::vector<std::string> out;
  for (const Table& t : tables()) {
    std::string tn(t.name);
    LiveTable live = inspect(conn, t.name);
    // When a table is absent, its columns and keys are not checked, which avoids one line per
    // missing column.
    if (live.columns.empty()) {
      out.push_back("table " + tn + " is missing");
      continue;
    }
    for (const Column& c : t.columns) {
      std::string cn(c.name);
      auto it = live.columns.find(cn);
      if (it == live.columns.end()) {
        out.push_back(tn + "." + cn + " is missing");
        continue;
      }
      if (!storable(c.type, it->second.type)) {
        out.push_back(tn + "." + cn + " is stored as " + it->second.type);
      }
      if (it->second.nullable != c.nullable) {
        out.push_back(tn + "." + cn + (c.nullable ? " is NOT NULL" : " allows NULL"));
      }
      // Matched columns are erased so that whatever remains afterwards is a column the catalogue
      // does not declare.
      live.columns.erase(it);
    }
    // Internal columns are removed before the leftovers are reported, so products.sku_key is not
    // flagged as unknown.
    for (std::string_view internal : t.internal_columns) live.columns.erase(std::string(internal));
    for (const auto& [name, col] : live.columns) {
      out.push_back(tn + "." + name + " is not in the catalogue");
    }
    for (const ForeignKey& fk : t.foreign_keys) {
      std::string key =
          std::string(fk.column) + "->" + std::string(fk.table) + "." + std::string(fk.ref_column);
      if (std::find(live.foreign_keys.begin(), live.foreign_keys.end(), key) ==
          live.foreign_keys.end()) {
        out.push_back(tn + " lacks the foreign key " + key);
      }
      // std::erase removes every equal entry, so what remains after the loop is exactly the live
      // keys the catalogue lacks.
      std::erase(live.foreign_keys, key);
    }
    // Embedding follows the catalogue's keys, so a key it does not know would make the
    // engine disagree with what PostgREST derives from the same schema.
    for (const std::string& key : live.foreign_keys) {
      out.push_back(tn + " has the foreign key " + key + ", which is not in the catalogue");
    }
  }
  return out;
}

void verify(db::Database& db) {
  std::vector<std::string> diffs;
  // The comparison runs inside db.read; the throw happens after the callback has returned.
  db.read([&](db::Connection& conn) { diffs = differences(conn); });
  if (diffs.empty()) return;
  std::string msg = "catalogue and database schema differ:";
  for (const std::string& d : diffs) msg += "\n  " + d;
  throw std::runtime_error(msg);
}

}  // namespace tallo::catalogue
