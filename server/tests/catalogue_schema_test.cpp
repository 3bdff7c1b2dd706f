// The catalogue and the migrated schema agree on both databases, and drift is caught.
#include <gtest/gtest.h>

#include "catalogue/catalogue.h"
#include "db/db.h"
#include "db_fixture.h"

namespace tallo::testing {
namespace {

// Runs once per engine through the instantiation below.
class CatalogueSchemaTest : public ::testing::TestWithParam<Backend> {};

// A freshly migrated database must pass verify. The script then adds an unknown column and an
// unknown foreign key and drops a catalogued table. differences must report each of these in text,
// and verify must throw.
TEST_P(CatalogueSchemaTest, MatchesTheMigratedSchemaAndReportsDrift) {
  TALLO_SKIP_WITHOUT_BACKEND(GetParam());
  ScratchDatabase scratch(GetParam());
  auto db = db::open(scratch.url(), TALLO_SCHEMA_DIR);
  EXPECT_NO_THROW(catalogue::verify(*db));

  db->write([](db::Connection& c) {
    c.exec_script(
        "ALTER TABLE expenses ADD COLUMN secret TEXT NOT NULL DEFAULT 'x';"
        "ALTER TABLE collections ADD COLUMN parent_id TEXT REFERENCES collections (id);"
        "DROP TABLE stock_transfer_lines;");
  });
  std::vector<std::string> diffs;
  db->read([&](db::Connection& c) { diffs = catalogue::differences(c); });
  // Matches by substring, so each check pins only the key phrase of a report line.
  auto mentions = [&](const std::string& text) {
    for (const std::string& d : diffs) {
      if (d.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(mentions("expenses.secret is not in the catalogue"));
  EXPECT_TRUE(mentions("collections.parent_id"));
  EXPECT_TRUE(mentions("parent_id->collections.id, which is not in the catalogue"));
  EXPECT_TRUE(mentions("table stock_transfer_lines is missing"));
  EXPECT_THROW(catalogue::verify(*db), std::runtime_error);
}

// Names end in Sqlite or Postgres through backend_name, and the PostgreSQL runs skip without a
// URL.
INSTANTIATE_TEST_SUITE_P(Engines, CatalogueSchemaTest,
                         ::testing::Values(Backend::kSqlite, Backend::kPostgres), backend_name);

}  // namespace
}  // namespace tallo::testing
