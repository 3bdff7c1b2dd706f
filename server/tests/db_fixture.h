// Fresh databases for tests: a SQLite file in a temporary folder, or a private schema
// in the PostgreSQL database named by TALLO_TEST_PG_URL (tests on PostgreSQL skip when
// it is unset). Each fixture is dropped again when it goes out of scope.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "db/db.h"
#include "db/postgres_driver.h"

namespace tallo::testing {

enum class Backend { kSqlite, kPostgres };

inline std::string backend_name(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::kSqlite ? "Sqlite" : "Postgres";
}

inline const char* pg_url() {
  const char* url = std::getenv("TALLO_TEST_PG_URL");
  return url != nullptr && *url != '\0' ? url : nullptr;
}

inline std::string unique_name(const std::string& prefix) {
  static std::atomic<int> counter{0};
  std::random_device rd;
  return prefix + std::to_string(rd() % 1000000) + "_" + std::to_string(++counter);
}

// Where a fresh database lives; `url()` opens it with db::open or the drivers.
class ScratchDatabase {
 public:
  explicit ScratchDatabase(Backend backend) : backend_(backend) {
    if (backend == Backend::kSqlite) {
      dir_ = std::filesystem::temp_directory_path() / unique_name("tallo-db-");
      std::filesystem::create_directories(dir_);
      url_ = (dir_ / "test.db").string();
      return;
    }
    schema_ = unique_name("t_");
    admin().write([&](db::Connection& c) { c.exec_script("CREATE SCHEMA " + schema_); });
    std::string base = pg_url();
    url_ = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
           schema_;
  }
  ~ScratchDatabase() {
    if (backend_ == Backend::kSqlite) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    } else {
      try {
        admin().write(
            [&](db::Connection& c) { c.exec_script("DROP SCHEMA " + schema_ + " CASCADE"); });
      } catch (const std::exception&) {
      }
    }
  }
  const std::string& url() const { return url_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  static db::Database& admin() {
    static std::unique_ptr<db::Database> db = db::open_postgres(pg_url());
    return *db;
  }
  Backend backend_;
  std::filesystem::path dir_;
  std::string schema_;
  std::string url_;
};

// Skips the running test when it asks for PostgreSQL without TALLO_TEST_PG_URL.
#define TALLO_SKIP_WITHOUT_BACKEND(backend)                  \
  do {                                                       \
    if ((backend) == ::tallo::testing::Backend::kPostgres && \
        ::tallo::testing::pg_url() == nullptr) {             \
      GTEST_SKIP() << "TALLO_TEST_PG_URL is not set";        \
    }                                                        \
  } while (0)

}  // namespace tallo::testing
