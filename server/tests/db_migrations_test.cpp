/*
 * Runs the migration loader on SQLite and PostgreSQL through one parameterized fixture, which
 * gives each test a scratch database and an empty temporary schema directory. Tests write numbered
 * SQL files into that directory and call db::open with it. They then read schema_migrations to see
 * which versions were recorded. The cases cover the real schema applied once, two threads opening
 * together, a failing file rolled back, and an edited or misnamed file stopping the start.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "db/db.h"
#include "db/migrations.h"
#include "db_fixture.h"

namespace tallo::testing {
namespace {

namespace fs = std::filesystem;

class DbMigrationsTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    TALLO_SKIP_WITHOUT_BACKEND(GetParam());
    scratch_ = std::make_unique<ScratchDatabase>(GetParam());
    // A fresh directory per test keeps files written by one test out of the next.
    schema_ = fs::temp_directory_path() / unique_name("tallo-schema-");
    fs::create_directories(schema_);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed delete from throwing inside TearDown.
    fs::remove_all(schema_, ec);
  }
  void write_file(const std::string& name, const std::string& sql) {
    std::ofstream(schema_ / name) << sql;
  }
  // Rows come back sorted by version, so comparing two lists shows whether a later open added or
  // rewrote any row.
  std::vector<std::pair<int64_t, std::string>> recorded(db::Database& db) {
    std::vector<std::pair<int64_t, std::string>> out;
    db.read([&](db::Connection& c) {
      for (const auto& r :
           c.query("SELECT version, applied_at FROM schema_migrations ORDER BY version").rows) {
        out.emplace_back(r.integer(0), r.text(1));
      }
    });
    return out;
  }

  std::unique_ptr<ScratchDatabase> scratch_;
  fs::path schema_;
};

TEST_P(DbMigrationsTest, RealSchemaAppliesOnceAndIsRecorded) {
  auto files = db::load_migrations(TALLO_SCHEMA_DIR);
  auto first = recorded(*db::open(scratch_->url(), TALLO_SCHEMA_DIR));
  // Every loaded file must be recorded once, in the same version order that load_migrations
  // returns.
  ASSERT_EQ(first.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(first[i].first, files[i].version);
  // A second start applies nothing and rewrites nothing.
  EXPECT_EQ(recorded(*db::open(scratch_->url(), TALLO_SCHEMA_DIR)), first);
}

TEST_P(DbMigrationsTest, TwoProcessesStartingTogetherBothSucceed) {
  write_file("0001_a.sql", "CREATE TABLE a (id TEXT PRIMARY KEY);");
  write_file("0002_b.sql", "CREATE TABLE b (id TEXT PRIMARY KEY REFERENCES a (id));");
  std::exception_ptr errors[2];
  std::thread threads[2];
  for (int i = 0; i < 2; ++i) {
    // Each thread writes only its own exception slot, and the main thread reads the slots only
    // after both joins.
    threads[i] = std::thread([&, i] {
      try {
        db::open(scratch_->url(), schema_.string());
      } catch (...) {
        errors[i] = std::current_exception();
      }
    });
  }
  for (auto& t : threads) t.join();
  for (auto& e : errors) EXPECT_EQ(e, nullptr);
  // Exactly two rows shows that neither racing open recorded a file twice.
  EXPECT_EQ(recorded(*db::open(scratch_->url(), schema_.string())).size(), 2u);
}

TEST_P(DbMigrationsTest, FailingOrChangedFilesStopTheStart) {
  write_file("0001_a.sql", "CREATE TABLE a (id TEXT PRIMARY KEY);");
  write_file("0002_bad.sql", "CREATE TABLE b (id TEXT PRIMARY KEY); CREATE TABLE broken (;");
  EXPECT_THROW(db::open(scratch_->url(), schema_.string()), db::Error);
  // Once the file is repaired, version 2 applies on the next open, which works only if the failed
  // attempt recorded nothing.
  write_file("0002_bad.sql", "CREATE TABLE b (id TEXT PRIMARY KEY);");
  // The failed file left nothing behind (table b did not survive its rollback).
  auto db = db::open(scratch_->url(), schema_.string());
  EXPECT_EQ(recorded(*db).size(), 2u);

  write_file("0001_a.sql", "CREATE TABLE a (id TEXT PRIMARY KEY, extra TEXT);");
  // Editing a file that was already applied makes the next open throw.
  EXPECT_THROW(db::open(scratch_->url(), schema_.string()), std::runtime_error);

  write_file("0001_a.sql", "CREATE TABLE a (id TEXT PRIMARY KEY);");
  // File 0001 is restored first, so only the dashed name is at fault here.
  write_file("0003-wrong.sql", "SELECT 1;");
  EXPECT_THROW(db::open(scratch_->url(), schema_.string()), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(Engines, DbMigrationsTest,
                         ::testing::Values(Backend::kSqlite, Backend::kPostgres), backend_name);

}  // namespace
}  // namespace tallo::testing
