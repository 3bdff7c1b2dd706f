// Numbered schema files ("NNNN_name.sql" in the schema folder) applied in order at
// start-up, each in its own transaction and recorded in `schema_migrations` with a
// checksum. On PostgreSQL a session advisory lock lets only one starting process migrate
// at a time; on SQLite BEGIN IMMEDIATE does the same.
#pragma once

#include <string>
#include <vector>

#include "db/db.h"

namespace tallo::db {

struct Migration {
  int version;
  std::string name;  // file name
  std::string sql;
  std::string checksum;
};

// The folder's migrations in version order. Throws std::runtime_error on an unreadable
// folder, a malformed "NNNN_" file name among the .sql files, or a repeated number.
std::vector<Migration> load_migrations(const std::string& schema_dir);

// Applies every migration not yet recorded. Throws std::runtime_error when a recorded
// migration's file has changed since it was applied; a failing migration rolls back and
// its db::Error propagates.
void migrate(Database& db, const std::string& schema_dir);

}  // namespace tallo::db
