/*
 * Allocates the next per-business document number with one upsert: the first call inserts 1, later
 * calls increment the row, and RETURNING yields the new value.
 */
#include "db/counters.h"

#include <string>

namespace tallo::db {

int64_t next_number(Connection& conn, std::string_view business_id, std::string_view counter) {
  Result r = conn.query(
      "INSERT INTO business_counters (business_id, name, value) VALUES (?, ?, 1) "
      "ON CONFLICT (business_id, name) DO UPDATE SET value = business_counters.value + 1 "
      "RETURNING value",
      {std::string(business_id), std::string(counter)});
  return r.rows.at(0).integer(0);
}

}  // namespace tallo::db
