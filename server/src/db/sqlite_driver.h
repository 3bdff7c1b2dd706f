// The SQLite driver: one writer connection behind a mutex (BEGIN IMMEDIATE), a small
// pool of query-only reader connections, WAL with synchronous = FULL, foreign keys on,
// and Unicode-aware lower(), tallo_like() and tallo_ilike() functions.
#pragma once

#include <memory>
#include <string>

#include "db/db.h"

namespace tallo::db {

struct SqliteOptions {
  // How long one statement waits for another process's lock before reporting busy;
  // busy writes are then retried on the fixed schedule of retry.h.
  int busy_timeout_ms = 2000;
  // Reads wait for a free reader, and waiting is not first-come first-served: enough
  // readers for the server's busy workers keeps slow reads from piling up.
  size_t readers = 16;
};

// `path` is a file (created when missing) or ":memory:" (reads then share the writer).
// Does not run migrations; `open()` does.
std::unique_ptr<Database> open_sqlite(const std::string& path, const SqliteOptions& options = {});

}  // namespace tallo::db
