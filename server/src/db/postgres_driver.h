// The PostgreSQL driver (libpq): a small pool of connections, READ COMMITTED write
// transactions retried on serialization failures and deadlocks, REPEATABLE READ
// read-only transactions so that one read sees one snapshot (a count and its rows agree).
#pragma once

#include <memory>
#include <string>

#include "db/db.h"

namespace tallo::db {

struct PostgresOptions {
  size_t connections = 8;
};

// `url` is a libpq connection URI ("postgresql://user@host:port/db?..."). Does not run
// migrations; `open()` does.
std::unique_ptr<Database> open_postgres(const std::string& url,
                                        const PostgresOptions& options = {});

// Runs `fn` on one connection of its own outside any transaction (for session-level
// advisory locks). Only the PostgreSQL driver supports it; false for other databases.
bool with_session(Database& db, const std::function<void(Connection&)>& fn);

}  // namespace tallo::db
