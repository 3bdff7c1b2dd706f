// The host's local SQLite store: a durable mirror of the page's offline query
// cache and sale outbox, keyed by account user id. The page owns the data; the
// store saves and returns it and reads only an outbox entry's "ref".
//
// One connection behind one lock, open for the whole run. Every method takes the
// lock for its whole duration; a method that ends abnormally while holding it
// poisons the lock, and every later call throws "database lock poisoned".
// Failures throw bridge::Rejected; a failed replace leaves the previous rows.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "bridge/json.h"
#include "platform/data_dir.h"

namespace store {

struct CacheEntry {
  std::string cache_key;
  std::string data;
  std::int64_t fetched_at = 0;
};

// Where the data folder is; asked again by db_stats.
using FolderSource = std::function<platform::DataDir()>;

// Resolves and creates the data folder and returns the path of "tallo.db" in it;
// throws bridge::Rejected with the reason.
std::filesystem::path database_path(const FolderSource& folder);

class LocalStore {
 public:
  // Opens (creating if needed) and prepares the store. On failure returns the
  // reason and keeps nothing open.
  static std::variant<std::unique_ptr<LocalStore>, std::string> open(FolderSource folder);

  ~LocalStore();
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;

  bridge::Json cache_all();
  void cache_replace(const std::string& user_id, const std::vector<CacheEntry>& entries);
  void cache_clear();
  bridge::Json outbox_all();
  // `now_ms` is the host clock, milliseconds since 1970, never negative.
  void outbox_replace(const std::string& user_id, const std::vector<std::string>& entries,
                      std::int64_t now_ms);
  bridge::Json db_stats();

  // Runs `work` holding the lock, with the poisoning rule above.
  void locked(const std::function<void(sqlite3*)>& work);

 private:
  LocalStore(sqlite3* db, FolderSource folder) : db_(db), folder_(std::move(folder)) {}

  std::mutex mutex_;
  bool poisoned_ = false;
  sqlite3* db_;
  FolderSource folder_;
};

// The reference an outbox entry is stored under: its string "ref" when the entry
// is JSON holding one, else `user_id` + "-" + position.
std::string outbox_reference(const std::string& entry, const std::string& user_id,
                             std::size_t position);

}  // namespace store
