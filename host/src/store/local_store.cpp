#include "store/local_store.h"

#include <system_error>

#include "bridge/rejected.h"
#include "store/sqlite.h"

namespace store {
namespace {

// Write-ahead logging with NORMAL sync, foreign keys enforced, and a five-second wait when the
// database is busy.
constexpr const char* kPragmas =
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = NORMAL;"
    "PRAGMA foreign_keys = ON;"
    "PRAGMA busy_timeout = 5000;";

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS query_cache ("
    " user_id TEXT NOT NULL, cache_key TEXT NOT NULL, data TEXT NOT NULL,"
    " fetched_at INTEGER NOT NULL, PRIMARY KEY (user_id, cache_key));"
    "CREATE TABLE IF NOT EXISTS sale_outbox ("
    " ref TEXT NOT NULL, user_id TEXT NOT NULL, entry TEXT NOT NULL,"
    " created_at INTEGER NOT NULL, PRIMARY KEY (user_id, ref));"
    "CREATE INDEX IF NOT EXISTS sale_outbox_user ON sale_outbox (user_id);"
    "CREATE TABLE IF NOT EXISTS app_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

// An upsert, so reopening an existing database rewrites the row instead of failing on the primary
// key.
constexpr const char* kVersionRow =
    "INSERT INTO app_meta (key, value) VALUES ('schema', '1') "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

// A failed count reads as 0, so one broken table does not fail the whole stats call.
std::int64_t count_rows(sqlite3* db, const char* sql) {
  try {
    Statement count(db, sql);
    return count.step() ? count.integer(0) : 0;
  } catch (const bridge::Rejected&) {
    return 0;
  }
}

}  // namespace

std::filesystem::path database_path(const FolderSource& folder) {
  platform::DataDir dir = folder();
  // When the platform gives no path, its error text becomes the reason.
  if (!dir.path) throw bridge::Rejected("no app data directory: " + dir.error);
  std::error_code error;
  // create_directories also succeeds when the folders already exist, so this is run on every open
  // and every db_stats call.
  std::filesystem::create_directories(*dir.path, error);
  if (error) {
    throw bridge::Rejected("could not create " + *dir.path + ": " + error.message());
  }
  return std::filesystem::path(*dir.path) / "tallo.db";
}

std::variant<std::unique_ptr<LocalStore>, std::string> LocalStore::open(FolderSource folder) {
  std::filesystem::path path;
  try {
    path = database_path(folder);
  } catch (const bridge::Rejected& reason) {
    return std::string(reason.what());
  }
  sqlite3* db = nullptr;
  int code =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) {
    std::string reason = "could not open " + path.string() + ": " +
                         (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    sqlite3_close(db);
    return reason;
  }
  sqlite3_busy_timeout(db, 5000);
  try {
    exec(db, kPragmas);
    exec(db, kSchema);
    exec(db, kVersionRow);
  } catch (const bridge::Rejected& reason) {
    sqlite3_close(db);
    return std::string(reason.what());
  }
  // The constructor is private, so open is the only way to get a store, and every store has had
  // its schema applied.
  return std::unique_ptr<LocalStore>(new LocalStore(db, std::move(folder)));
}

LocalStore::~LocalStore() {
  sqlite3_close(db_);
}

void LocalStore::locked(const std::function<void(sqlite3*)>& work) {
  std::lock_guard lock(mutex_);
  // Once the lock is poisoned, every later call throws here without touching the connection.
  if (poisoned_) throw bridge::Rejected("database lock poisoned");
  try {
    work(db_);
  } catch (const bridge::Rejected&) {
    throw;
  } catch (...) {
    poisoned_ = true;
    throw;
  }
}

bridge::Json LocalStore::cache_all() {
  bridge::Json rows = bridge::Json::array();
  locked([&](sqlite3* db) {
    Statement select(db, "SELECT user_id, cache_key, data, fetched_at FROM query_cache");
    while (select.step()) {
      bridge::Json row = bridge::Json::object();
      row["userId"] = select.text(0);
      row["cacheKey"] = select.text(1);
      row["data"] = select.text(2);
      row["fetchedAt"] = select.integer(3);
      rows.push_back(std::move(row));
    }
  });
  return rows;
}

void LocalStore::cache_replace(const std::string& user_id, const std::vector<CacheEntry>& entries) {
  locked([&](sqlite3* db) {
    // The transaction takes the write lock at once; if anything below throws, its destructor rolls
    // back and the user's old rows remain.
    Transaction transaction(db);
    Statement(db, "DELETE FROM query_cache WHERE user_id = ?1").bind(1, user_id).step();
    Statement insert(db,
                     "INSERT OR REPLACE INTO query_cache (user_id, cache_key, data, fetched_at) "
                     "VALUES (?1, ?2, ?3, ?4)");
    // Duplicate cache keys in entries collapse into one row, because INSERT OR REPLACE keeps the
    // last one.
    for (const auto& entry : entries) {
      insert.bind(1, user_id).bind(2, entry.cache_key).bind(3, entry.data);
      insert.bind(4, entry.fetched_at).step();
      insert.reset();
    }
    transaction.commit();
  });
}

void LocalStore::cache_clear() {
  locked([](sqlite3* db) { exec(db, "DELETE FROM query_cache"); });
}

bridge::Json LocalStore::outbox_all() {
  bridge::Json rows = bridge::Json::array();
  locked([&](sqlite3* db) {
    // Returns the rows of every user, oldest first, with no filter by user.
    Statement select(db, "SELECT user_id, entry FROM sale_outbox ORDER BY created_at ASC");
    while (select.step()) {
      bridge::Json row = bridge::Json::object();
      row["userId"] = select.text(0);
      row["entry"] = select.text(1);
      rows.push_back(std::move(row));
    }
  });
  return rows;
}

std::string outbox_reference(const std::string& entry, const std::string& user_id,
                             std::size_t position) {
  bridge::Json parsed = bridge::Json::parse(entry, nullptr, false);
  if (!parsed.is_discarded() && parsed.is_object()) {
    auto ref = parsed.find("ref");
    if (ref != parsed.end() && ref->is_string()) return ref->get<std::string>();
  }
  // position is the entry's index in the call: the third entry of user "u1" without a ref becomes
  // "u1-2".
  return user_id + "-" + std::to_string(position);
}

void LocalStore::outbox_replace(const std::string& user_id, const std::vector<std::string>& entries,
                                std::int64_t now_ms) {
  locked([&](sqlite3* db) {
    Transaction transaction(db);
    Statement(db, "DELETE FROM sale_outbox WHERE user_id = ?1").bind(1, user_id).step();
    Statement insert(db,
                     "INSERT OR REPLACE INTO sale_outbox (ref, user_id, entry, created_at) "
                     "VALUES (?1, ?2, ?3, ?4)");
    // created_at is now_ms plus the index, so entries stored in one call read back in the order
    // given: now_ms 1000 with three entries gives 1000, 1001 and 1002. When two entries share a
    // ref, only the later one is kept.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      insert.bind(1, outbox_reference(entries[i], user_id, i)).bind(2, user_id);
      insert.bind(3, entries[i]).bind(4, now_ms + static_cast<std::int64_t>(i)).step();
      insert.reset();
    }
    transaction.commit();
  });
}

bridge::Json LocalStore::db_stats() {
  bridge::Json stats = bridge::Json::object();
  locked([&](sqlite3* db) {
    std::int64_t cache_rows = count_rows(db, "SELECT COUNT(*) FROM query_cache");
    std::int64_t queued_sales = count_rows(db, "SELECT COUNT(*) FROM sale_outbox");
    // Asks the folder source again; a Rejected thrown here leaves the lock unpoisoned.
    std::filesystem::path path = database_path(folder_);
    std::error_code error;
    std::uintmax_t bytes = std::filesystem::file_size(path, error);
    stats["path"] = path.string();
    // Counts the main database file only; if its size cannot be read, 0 is reported.
    stats["bytes"] = error ? 0 : bytes;
    stats["cacheRows"] = cache_rows;
    stats["queuedSales"] = queued_sales;
  });
  return stats;
}

}  // namespace store
