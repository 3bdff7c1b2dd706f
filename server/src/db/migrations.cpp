/*
 * Loads numbered .sql files from a folder, checksums their text, and applies each one not yet
 * recorded in schema_migrations in a transaction of its own. load_migrations checks names, reads
 * the files and sorts them by version. migrate then hands apply_missing a step runner suited to
 * the engine. On PostgreSQL one session holds an advisory lock across every step, wraps each step
 * in BEGIN/COMMIT, and releases the lock on success and on failure; otherwise with_session returns
 * false and each step goes through db.write. Each step re-reads the recorded versions, so a
 * migration that another process applied in between is skipped.
 */
#include "db/migrations.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "db/postgres_driver.h"
#include "db/timestamp.h"

namespace tallo::db {
namespace {

namespace fs = std::filesystem;

// Any 64-bit number, fixed forever: the lock every server process of one database takes.
constexpr int64_t kMigrationLock = 7311845702114523801;

// Hashes the bytes by xor-then-multiply over 64 bits and formats the result as exactly 16
// zero-padded lowercase hex digits, so equal file contents always give equal checksums.
std::string fnv1a(const std::string& text) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Accepts four digits, an underscore, then lowercase letters, digits or underscores up to the last
// four characters, which the caller has already checked are ".sql". The minimum size of 10 demands
// at least one character after the underscore, so "0001_a.sql" passes and "0001_.sql" fails.
bool valid_name(const std::string& name) {
  if (name.size() < 10 || name[4] != '_') return false;
  for (int i = 0; i < 4; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  for (size_t i = 5; i < name.size() - 4; ++i) {
    char c = name[i];
    if (!(std::islower(static_cast<unsigned char>(c)) ||
          std::isdigit(static_cast<unsigned char>(c)) || c == '_')) {
      return false;
    }
  }
  return true;
}

void ensure_table(Connection& conn) {
  conn.exec_script(
      "CREATE TABLE IF NOT EXISTS schema_migrations ("
      " version BIGINT PRIMARY KEY, name TEXT NOT NULL, checksum TEXT NOT NULL,"
      " applied_at TEXT NOT NULL)");
}

// Maps each recorded version to its stored checksum; an empty table gives an empty map.
std::map<int64_t, std::string> applied(Connection& conn) {
  std::map<int64_t, std::string> out;
  for (const Row& row : conn.query("SELECT version, checksum FROM schema_migrations").rows) {
    out.emplace(row.integer(0), row.text(1));
  }
  return out;
}

// Throws only for a version already recorded with a different checksum; an unrecorded version
// passes so the caller can apply it.
void check_unchanged(const Migration& m, const std::map<int64_t, std::string>& done) {
  auto it = done.find(m.version);
  if (it != done.end() && it->second != m.checksum) {
    throw std::runtime_error("migration " + m.name +
                             " was changed after it was applied to this database; add a new "
                             "numbered file instead (or start from a fresh database)");
  }
}

using Step = std::function<void(Connection&)>;

// Applies what is missing. `run` executes one step in its own transaction, in the way
// that keeps two starting processes from migrating at once on that engine.
void apply_missing(const std::vector<Migration>& all, const std::function<void(const Step&)>& run) {
  // The table is created in a step of its own first, because every later step reads it.
  run([](Connection& conn) { ensure_table(conn); });
  for (const Migration& m : all) {
    // Versions arrive in ascending order because load_migrations sorts them. The schema change and
    // its record run in one step, so both commit or neither does.
    run([&](Connection& conn) {
      auto done = applied(conn);
      check_unchanged(m, done);
      if (done.count(m.version) > 0) return;
      conn.exec_script(m.sql);
      conn.query(
          "INSERT INTO schema_migrations (version, name, checksum, applied_at) "
          "VALUES (?, ?, ?, ?)",
          {int64_t{m.version}, m.name, m.checksum, now_timestamp()});
    });
  }
}

// Runs a cleanup statement while another exception is already on its way out; any error from it is
// dropped so it cannot replace the one being rethrown.
void quietly(Connection& conn, std::string_view sql, const std::vector<Value>& params = {}) {
  try {
    conn.query(sql, params);
  } catch (const std::exception&) {
    // Already failing; the original error is the one worth reporting.
  }
}

}  // namespace

std::vector<Migration> load_migrations(const std::string& schema_dir) {
  std::vector<Migration> out;
  std::error_code ec;
  // The error_code form turns a missing or unreadable folder into one clear message instead of a
  // filesystem_error.
  fs::directory_iterator it(schema_dir, ec);
  if (ec) throw std::runtime_error("cannot read schema folder " + schema_dir + ": " + ec.message());
  for (const fs::directory_entry& entry : it) {
    std::string name = entry.path().filename().string();
    // Other files are ignored; only .sql files must follow the naming rule.
    if (entry.path().extension() != ".sql") continue;
    if (!valid_name(name)) {
      throw std::runtime_error("schema file " + name + " is not named NNNN_lower_case.sql");
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    // Checked after the read, so a file that opened but failed part-way is also reported.
    if (!in) throw std::runtime_error("cannot read schema file " + name);
    // The version is the four-digit prefix, so "0042_add_tax.sql" becomes 42; the checksum covers
    // the raw bytes read in binary mode.
    Migration m{std::stoi(name.substr(0, 4)), name, buf.str(), {}};
    m.checksum = fnv1a(m.sql);
    out.push_back(std::move(m));
  }
  std::sort(out.begin(), out.end(),
            [](const Migration& a, const Migration& b) { return a.version < b.version; });
  // After sorting, equal versions sit side by side, so one pass over neighbours finds every
  // repeat, such as 0003_a.sql and 0003_b.sql.
  for (size_t i = 1; i < out.size(); ++i) {
    if (out[i].version == out[i - 1].version) {
      throw std::runtime_error("schema files " + out[i - 1].name + " and " + out[i].name +
                               " share a number");
    }
  }
  return out;
}

void migrate(Database& db, const std::string& schema_dir) {
  std::vector<Migration> all = load_migrations(schema_dir);
  bool postgres = with_session(db, [&](Connection& conn) {
    // Blocks until no other session holds the same lock; the lock is held across every step, and
    // each step commits separately.
    conn.query("SELECT pg_advisory_lock(?)", {kMigrationLock});
    try {
      apply_missing(all, [&](const Step& step) {
        conn.exec_script("BEGIN");
        try {
          step(conn);
          conn.exec_script("COMMIT");
        } catch (...) {
          quietly(conn, "ROLLBACK");
          throw;
        }
      });
    } catch (...) {
      // Released on failure too, because a session-level lock stays on the connection, and the
      // connection may go back to the pool.
      quietly(conn, "SELECT pg_advisory_unlock(?)", {kMigrationLock});
      throw;
    }
    conn.query("SELECT pg_advisory_unlock(?)", {kMigrationLock});
  });
  // SQLite: each step is a BEGIN IMMEDIATE write, which serialises processes.
  if (!postgres) apply_missing(all, [&](const Step& step) { db.write(step); });
}

}  // namespace tallo::db
