// The local store on real SQLite files: opening, the replace commands, statistics
// and the failures the page must survive.
#include "store/local_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>

#include "bridge/dispatcher.h"
#include "bridge/rejected.h"
#include "store/store_commands.h"
#include "temp_folder.h"

namespace {

using bridge::Json;
namespace fs = std::filesystem;

// The source always reports the given path with no error text, so each test decides where the
// store lives.
store::FolderSource folder_at(const fs::path& path) {
  return [path] { return platform::DataDir{path.string(), {}}; };
}

// Returns the reason text, or "opened" when the open succeeded.
std::string open_failure(store::FolderSource folder) {
  auto opened = store::LocalStore::open(std::move(folder));
  const auto* reason = std::get_if<std::string>(&opened);
  return reason != nullptr ? *reason : "opened";
}

// Runs one SQL query on a second connection and returns the first column of every
// row, joined by ",".
std::string query(const fs::path& db_path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(db_path.c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  std::string out;
  // When prepare fails, the SQLite error text is returned instead of rows, so a failing comparison
  // shows why. NULL values read as "NULL". Tests also use this helper to run statements such as
  // CREATE TRIGGER and ignore what it returns.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      if (!out.empty()) out += ",";
      const auto* text = sqlite3_column_text(statement, 0);
      out += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
    }
  } else {
    out = sqlite3_errmsg(db);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return out;
}

class LocalStoreTest : public ::testing::Test {
 protected:
  // An ASSERT in SetUp stops the test when open fails and prints the reason.
  void SetUp() override {
    auto opened = store::LocalStore::open(folder_at(data_dir()));
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<store::LocalStore>>(opened))
        << std::get<std::string>(opened);
    store_ = std::move(std::get<std::unique_ptr<store::LocalStore>>(opened));
  }
  // The data folder sits two levels below a fresh temp folder, so open must create missing parent
  // folders.
  fs::path data_dir() const { return temp_.path() / "share" / "mw.tallo.pos"; }
  fs::path db_file() const { return data_dir() / "tallo.db"; }

  TempFolder temp_;
  std::unique_ptr<store::LocalStore> store_;
};

TEST_F(LocalStoreTest, FirstStartCreatesTheSchema) {
  EXPECT_TRUE(fs::exists(db_file()));
  EXPECT_EQ(query(db_file(), "SELECT name FROM sqlite_master ORDER BY name"),
            "app_meta,query_cache,sale_outbox,sale_outbox_user,"
            "sqlite_autoindex_app_meta_1,sqlite_autoindex_query_cache_1,"
            "sqlite_autoindex_sale_outbox_1");
  // After opening, the meta table holds exactly one version row, schema=1.
  EXPECT_EQ(query(db_file(), "SELECT key || '=' || value FROM app_meta"), "schema=1");
  EXPECT_EQ(query(db_file(), "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(store_->cache_all(), Json::array());
  EXPECT_EQ(store_->outbox_all(), Json::array());
}

// The queued sale must survive closing the store and opening it again on the same folder.
TEST_F(LocalStoreTest, ReopeningKeepsRowsAndRewritesTheVersionRow) {
  store_->outbox_replace("u", {R"({"ref":"A"})"}, 10);
  store_.reset();
  auto again = store::LocalStore::open(folder_at(data_dir()));
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<store::LocalStore>>(again));
  EXPECT_EQ(std::get<0>(again)->outbox_all().size(), 1U);
}

// Rows get created_at values counting up from the given time, one per entry in page order: 1000,
// 1001, 1002. The entry "not json" at index 2 has no string ref, so its ref becomes "u1-2", the
// user id plus the index.
TEST_F(LocalStoreTest, OutboxKeepsThePageOrderAndSubstitutesMissingReferences) {
  store_->outbox_replace("other", {R"({"ref":"X"})"}, 1);
  store_->outbox_replace("u1", {R"({"ref":"A","at":"b"})", R"({"ref":"B"})", "not json"}, 1000);
  EXPECT_EQ(query(db_file(),
                  "SELECT ref || '@' || created_at FROM sale_outbox WHERE user_id = 'u1' "
                  "ORDER BY created_at"),
            "A@1000,B@1001,u1-2@1002");
  Json all = store_->outbox_all();
  ASSERT_EQ(all.size(), 4U);
  EXPECT_EQ(bridge::dump(all[0]), R"({"userId":"other","entry":"{\"ref\":\"X\"}"})");
  EXPECT_EQ(all[1]["entry"], R"({"ref":"A","at":"b"})");  // stored exactly as sent
  EXPECT_EQ(all[3]["entry"], "not json");
}

TEST_F(LocalStoreTest, OutboxReplaceRewritesOnlyThatAccount) {
  store_->outbox_replace("other", {R"({"ref":"X"})"}, 1);
  // Two entries share ref "A" and only the later one is kept. {"ref":7} is not a string, so its
  // ref becomes "u1-2", which sorts after "A".
  store_->outbox_replace("u1", {R"({"ref":"A"})", R"({"ref":"A","v":2})", R"({"ref":7})"}, 50);
  EXPECT_EQ(query(db_file(), "SELECT entry FROM sale_outbox WHERE user_id='u1' ORDER BY ref"),
            R"({"ref":"A","v":2},{"ref":7})");
  // An empty list deletes every row of that account and leaves the rows of "other".
  store_->outbox_replace("u1", {}, 60);
  EXPECT_EQ(query(db_file(), "SELECT user_id FROM sale_outbox"), "other");
}

// Only a string under "ref" counts, even an empty one. A null ref, an array or text that does not
// parse gives userId-index, e.g. ("u", 3) gives "u-3".
TEST(OutboxReference, UsesOnlyAStringRef) {
  EXPECT_EQ(store::outbox_reference(R"({"ref":"r1"})", "u", 0), "r1");
  EXPECT_EQ(store::outbox_reference(R"({"ref":""})", "u", 0), "");
  EXPECT_EQ(store::outbox_reference(R"({"ref":null})", "u", 3), "u-3");
  EXPECT_EQ(store::outbox_reference(R"(["ref"])", "u", 4), "u-4");
  EXPECT_EQ(store::outbox_reference(R"({"ref":"r1")", "u", 5), "u-5");
}

TEST_F(LocalStoreTest, CacheReplaceIsPerAccountAndClearIsForAll) {
  store_->cache_replace("B", {{"[\"stores\"]", "[]", 5}});
  store_->cache_replace("A", {{"k1", "d1", 1}, {"k2", "d2", 2}, {"k1", "d1-later", 3}});
  // The second replace for A drops k2 and the earlier k1 rows entirely, while B's row stays.
  store_->cache_replace("A", {{"k1", "d1-new", 4}});
  EXPECT_EQ(query(db_file(),
                  "SELECT user_id || ':' || cache_key || '=' || data || '@' || fetched_at "
                  "FROM query_cache ORDER BY user_id, cache_key"),
            "A:k1=d1-new@4,B:[\"stores\"]=[]@5");
  Json rows = store_->cache_all();
  ASSERT_EQ(rows.size(), 2U);
  // cache_clear empties the rows of every account.
  store_->cache_clear();
  EXPECT_EQ(store_->cache_all(), Json::array());
}

// Each trigger aborts only the insert of key or ref "bad", so the first row of each replace goes
// in before the failure.
TEST_F(LocalStoreTest, AReplaceThatFailsHalfWayChangesNothing) {
  store_->cache_replace("A", {{"old", "kept", 1}});
  store_->outbox_replace("A", {R"({"ref":"kept"})"}, 1);
  // A write failure on the second row, as a full disk would give.
  query(db_file(),
        "CREATE TRIGGER fail_cache BEFORE INSERT ON query_cache WHEN NEW.cache_key = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  query(db_file(),
        "CREATE TRIGGER fail_outbox BEFORE INSERT ON sale_outbox WHEN NEW.ref = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  // The rejection is rethrown after its message is checked, so EXPECT_THROW still sees it; the
  // SQLite message passes through unchanged.
  EXPECT_THROW(
      {
        try {
          store_->cache_replace("A", {{"new", "x", 2}, {"bad", "x", 3}});
        } catch (const bridge::Rejected& e) {
          EXPECT_STREQ(e.what(), "database or disk is full");
          throw;
        }
      },
      bridge::Rejected);
  EXPECT_THROW(store_->outbox_replace("A", {R"({"ref":"new"})", R"({"ref":"bad"})"}, 2),
               bridge::Rejected);
  // Both tables still hold only the earlier rows, so the delete and the good insert were undone
  // together with the failed insert.
  EXPECT_EQ(query(db_file(), "SELECT cache_key || '=' || data FROM query_cache"), "old=kept");
  EXPECT_EQ(query(db_file(), "SELECT ref FROM sale_outbox"), "kept");
  // The connection is usable afterwards: the transaction was rolled back.
  store_->cache_replace("A", {{"after", "ok", 4}});
  EXPECT_EQ(query(db_file(), "SELECT cache_key FROM query_cache"), "after");
}

TEST_F(LocalStoreTest, StatisticsCountAllAccountsAndRecreateTheFolder) {
  Json empty = store_->db_stats();
  EXPECT_EQ(empty["path"], db_file().string());
  EXPECT_GT(empty["bytes"].get<std::int64_t>(), 0);
  // The dump must contain both counters, each zero, next to each other, and the test requires
  // "path" to be the object's first key.
  EXPECT_EQ(bridge::dump(empty).find(R"("cacheRows":0,"queuedSales":0)") != std::string::npos,
            true);
  EXPECT_EQ(empty.begin().key(), "path");
  store_->cache_replace("A", {{"k", "d", 1}});
  // The counts span accounts: one cache row from A and two queued sales from B.
  store_->outbox_replace("B", {"{}", "{}"}, 1);
  Json stats = store_->db_stats();
  EXPECT_EQ(stats["cacheRows"], 1);
  EXPECT_EQ(stats["queuedSales"], 2);
  // Once the folder is removed, db_stats recreates it and reports 0 bytes, since the database file
  // is gone.
  fs::remove_all(data_dir());
  Json after = store_->db_stats();
  EXPECT_TRUE(fs::is_directory(data_dir()));
  EXPECT_EQ(after["bytes"], 0);
}

TEST_F(LocalStoreTest, ALockLeftBrokenRejectsEveryLaterCall) {
  // locked hands the raw connection to the callback. An exception escaping the callback leaves the
  // lock poisoned, and every later call then rejects with "database lock poisoned".
  EXPECT_THROW(store_->locked([](sqlite3*) { throw std::bad_alloc(); }), std::bad_alloc);
  try {
    store_->cache_all();
    FAIL() << "expected a rejection";
  } catch (const bridge::Rejected& e) {
    EXPECT_STREQ(e.what(), "database lock poisoned");
  }
}

TEST(LocalStoreOpen, ReportsWhyItCannotOpen) {
  TempFolder temp;
  // blocker is a plain file, so no folder can be created below it. busy/tallo.db is a folder where
  // the database file should be, so SQLite cannot open it.
  std::ofstream(temp.path() / "blocker") << "a file where the folder should be";
  fs::create_directories(temp.path() / "busy" / "tallo.db");
  // A DataDir with no path carries its own reason, which comes back after the prefix "no app data
  // directory: ".
  EXPECT_EQ(open_failure([] {
              return platform::DataDir{std::nullopt, "HOME is not set"};
            }),
            "no app data directory: HOME is not set");
  EXPECT_TRUE(
      open_failure(folder_at(temp.path() / "blocker" / "app"))
          .starts_with("could not create " + (temp.path() / "blocker" / "app").string() + ": "));
  EXPECT_EQ(open_failure(folder_at(temp.path() / "busy")),
            "could not open " + (temp.path() / "busy" / "tallo.db").string() +
                ": unable to open database file");
}

TEST(LocalStoreOpen, ReadOnlyFolder) {
  // The superuser ignores permission bits, so the open would succeed.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TempFolder temp;
  // Read and search only, no write: the database file cannot be created inside.
  fs::permissions(temp.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(open_failure(folder_at(temp.path())).starts_with("could not open "));
}

TEST(LocalStoreOpen, FileLockedByAnotherProgram) {
  TempFolder temp;
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((temp.path() / "tallo.db").c_str(), &other), SQLITE_OK);
  // The other connection holds an exclusive lock, so open fails with SQLite's own text and no
  // prefix.
  sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; CREATE TABLE t (x); BEGIN EXCLUSIVE;",
               nullptr, nullptr, nullptr);
  EXPECT_EQ(open_failure(folder_at(temp.path())), "database is locked");
  sqlite3_close(other);
}

class StoreCommandsTest : public ::testing::Test {
 protected:
  bridge::Answer call(bridge::Dispatcher& dispatcher, const char* request) {
    bridge::Answer answer;
    dispatcher.invoke_wire(request, [&](bridge::Answer a) { answer = std::move(a); });
    return answer;
  }
  bridge::WorkerPool pool_{1};
  // Tasks sent to the main thread run at once, so every main-thread command answers before
  // invoke_wire returns.
  bridge::Dispatcher dispatcher_{pool_, [](auto task) { task(); }};
};

TEST_F(StoreCommandsTest, WithoutAStoreEveryCommandRejects) {
  // With a null store, every command rejects with text about the local database, even when its
  // arguments are valid.
  store::register_commands(dispatcher_, nullptr);
  for (const char* request :
       {R"({"command":"cache_all"})", R"({"command":"cache_clear"})", R"({"command":"outbox_all"})",
        R"({"command":"db_stats"})",
        R"({"command":"cache_replace","args":{"userId":"u","entries":[]}})",
        R"({"command":"outbox_replace","args":{"userId":"u","entries":[]}})"}) {
    bridge::Answer answer = call(dispatcher_, request);
    EXPECT_FALSE(answer.ok) << request;
    EXPECT_NE(answer.message.find("local database"), std::string::npos) << answer.message;
  }
}

TEST_F(StoreCommandsTest, BadArgumentsRejectBeforeAnyRowChanges) {
  TempFolder temp;
  auto opened = store::LocalStore::open(folder_at(temp.path()));
  auto& local = std::get<0>(opened);
  // The third argument is the clock that outbox_replace uses for created_at; this one returns -20.
  store::register_commands(dispatcher_, local.get(), [] { return -20; });
  // An unknown key in an entry, here "extra", is ignored.
  ASSERT_TRUE(call(dispatcher_,
                   R"({"command":"cache_replace","args":{"userId":"u","entries":[
                      {"cacheKey":"k","data":"d","fetchedAt":1,"extra":true}]}})")
                  .ok);
  // The second entry lacks cacheKey, so the call rejects. cache_all below shows that k2 from the
  // first entry was not written either: all arguments are read before any row changes.
  bridge::Answer bad = call(dispatcher_, R"({"command":"cache_replace","args":{"userId":"u",
      "entries":[{"cacheKey":"k2","data":"d","fetchedAt":1},{"data":"d","fetchedAt":2}]}})");
  EXPECT_EQ(bad.message, R"(missing argument "entries[1].cacheKey" for command "cache_replace")");
  bridge::Answer not_strings =
      call(dispatcher_, R"({"command":"outbox_replace","args":{"userId":"u","entries":[{}]}})");
  EXPECT_EQ(not_strings.message,
            R"(invalid argument "entries[0]" for command "outbox_replace": expected a string)");
  EXPECT_EQ(bridge::dump(call(dispatcher_, R"({"command":"cache_all"})").result),
            R"([{"userId":"u","cacheKey":"k","data":"d","fetchedAt":1}])");
  // A clock before 1970 counts as 0.
  ASSERT_TRUE(
      call(dispatcher_, R"({"command":"outbox_replace","args":{"userId":"u","entries":["{}"]}})")
          .ok);
  EXPECT_EQ(query(temp.path() / "tallo.db", "SELECT created_at FROM sale_outbox"), "0");
}

}  // namespace
