// Conversions between the stored forms of the catalogue's wire types and their JSON /
// query-string forms. Outside input goes through the `parse_*` functions, which reject
// anything they cannot represent exactly instead of rounding.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "db/db.h"
#include "db/timestamp.h"

namespace tallo::catalogue {

// 1250 -> "12.5", -5 -> "-0.05", 300 -> "3": a JSON number with no trailing zeros.
std::string format_hundredths(int64_t hundredths);
// "12.5", "-0.05", "3", "1e2" -> hundredths; nullopt for more than two decimals,
// non-numbers, or values outside +-9e15.
std::optional<int64_t> parse_hundredths(std::string_view text);
// The same for a JSON number already parsed as double (rejects fractions of a cent
// beyond floating-point noise).
std::optional<int64_t> hundredths_from_double(double value);

// Canonical stored form of an instant: "2026-12-15T04:30:22.123+00:00".
using db::format_timestamp;
using db::now_timestamp;
// Accepts ISO 8601 / PostgreSQL-style input ("2026-01-01", "2026-01-01T10:00:00Z",
// "2026-01-01 10:00:00.123456+02:00", "...+0200", no zone = UTC) and answers the
// canonical form (fractions beyond milliseconds are cut); nullopt when invalid.
std::optional<std::string> parse_timestamp(std::string_view text);
// "YYYY-MM-DD" checked for a real calendar day; nullopt otherwise.
std::optional<std::string> parse_date(std::string_view text);

// A query-string literal converted into the value bound for `column` (integers and
// hundredths as int64, booleans as bool, timestamps canonical); nullopt when the text is
// not a valid value of that type.
std::optional<db::Value> to_param(const Column& column, std::string_view text);

// Appends the JSON form of a stored value of `column` ("null" for NULL).
void append_json(std::string& out, const Column& column, const db::Value& value);

}  // namespace tallo::catalogue
