/*
 * Checks the wire conversions between stored values and text. Money is kept as whole hundredths,
 * timestamps are normalised to one UTC form, filter literals become typed query parameters, and
 * values are written as JSON. Tables and columns come from the static catalogue, so a column's
 * type, not the value, decides which conversion applies.
 */
#include <gtest/gtest.h>

#include "catalogue/wire.h"

namespace tallo::catalogue {
namespace {

TEST(CatalogueWire, HundredthsFormatAndParseExactly) {
  // Trailing zeros and an all-zero fraction are dropped. INT64_MIN, whose magnitude has no
  // positive int64, still formats exactly.
  const std::pair<int64_t, const char*> formatted[] = {
      {0, "0"},      {1250, "12.5"}, {1205, "12.05"},
      {-5, "-0.05"}, {300, "3"},     {INT64_MIN, "-92233720368547758.08"}};
  for (auto [value, text] : formatted) EXPECT_EQ(format_hundredths(value), text);

  // Exponents are applied before the two-place limit is judged: 0.001e1 is 0.01, giving 1, while
  // 1.005 keeps a nonzero third place and is refused. Zeros past two places are fine, as in 0.010.
  // 9e30 overflows int64 in hundredths, and leftover text such as a trailing space refuses the
  // whole input.
  const std::pair<const char*, std::optional<int64_t>> parsed[] = {{"12.5", 1250},
                                                                   {"12.50", 1250},
                                                                   {"-0.05", -5},
                                                                   {"+3", 300},
                                                                   {"1e2", 10000},
                                                                   {"1.5E-1", 15},
                                                                   {"0.010", 1},
                                                                   {".5", 50},
                                                                   {"5.", 500},
                                                                   {"1.005", {}},
                                                                   {"0.001e1", 1},
                                                                   {"abc", {}},
                                                                   {"", {}},
                                                                   {"1e", {}},
                                                                   {"--1", {}},
                                                                   {"1,5", {}},
                                                                   {"9e30", {}},
                                                                   {"1 ", {}},
                                                                   {"10000000000", 1000000000000}};
  for (auto [text, want] : parsed) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_hundredths(text), want);
  }
  // A double passes only when it stands for a value with at most two decimal places. 12.34 and
  // -7.1 pass though neither is exact in binary, while the sum below is refused.
  EXPECT_EQ(hundredths_from_double(12.34), 1234);
  EXPECT_EQ(hundredths_from_double(0.1 + 0.2), std::nullopt);  // 0.30000000000000004
  EXPECT_EQ(hundredths_from_double(-7.1), -710);
}

TEST(CatalogueWire, TimestampsBecomeOneSortableUtcForm) {
  // Fractions are cut to milliseconds, so .123456 gives .123. Offsets are subtracted: 00:30 at
  // -04:30 becomes 05:00, and 00:15 at +01:00 falls back into the previous year. A missing time or
  // missing seconds become zeros. Impossible dates, hour 24, a dot without digits, other layouts
  // and trailing text are refused.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"2026-12-15T04:30:22.123Z", "2026-12-15T04:30:22.123+00:00"},
      {"2026-12-15T04:30:22.123456+00:00", "2026-12-15T04:30:22.123+00:00"},
      {"2026-12-15 06:30:22+02", "2026-12-15T04:30:22.000+00:00"},
      {"2026-12-15T00:30:00-0430", "2026-12-15T05:00:00.000+00:00"},
      {"2026-01-01T00:15:00+01:00", "2025-12-31T23:15:00.000+00:00"},
      {"2026-12-15", "2026-12-15T00:00:00.000+00:00"},
      {"2026-12-15T04:30", "2026-12-15T04:30:00.000+00:00"},
      {"2026-02-30", {}},
      {"2026-12-15T24:00:00Z", {}},
      {"2026-12-15T04:30:22.Z", {}},
      {"15/12/2026", {}},
      {"2026-12-15T04:30:22Z junk", {}},
  };
  for (auto [text, want] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_timestamp(text), want);
  }
  std::string now = now_timestamp();
  // 29 characters is the full form with milliseconds and +00:00, and parsing it again changes
  // nothing.
  EXPECT_EQ(now.size(), 29u);
  EXPECT_EQ(parse_timestamp(now), now);
}

TEST(CatalogueWire, FilterLiteralsBecomeTypedParameters) {
  const Table& sales = *find_table("sales");
  const Table& expenses = *find_table("expenses");
  // The column decides the parse: total goes through hundredths and number must be whole.
  // Uppercase TRUE is a boolean. An id must be a UUID and comes back lowercased, so other text
  // never reaches the query. created_at is normalised like parse_timestamp, while spent_on keeps a
  // bare date.
  EXPECT_EQ(to_param(*sales.column("total"), "12.5"), db::Value{int64_t{1250}});
  EXPECT_EQ(to_param(*sales.column("total"), "ten"), std::nullopt);
  EXPECT_EQ(to_param(*sales.column("number"), "42"), db::Value{int64_t{42}});
  EXPECT_EQ(to_param(*sales.column("number"), "4.2"), std::nullopt);
  EXPECT_EQ(to_param(*sales.column("tax_inclusive"), "TRUE"), db::Value{true});
  EXPECT_EQ(to_param(*sales.column("id"), "0F8FAD5B-D9CB-469F-A165-70867728950E"),
            db::Value{std::string("0f8fad5b-d9cb-469f-a165-70867728950e")});
  EXPECT_EQ(to_param(*sales.column("id"), "1; DROP TABLE sales"), std::nullopt);
  EXPECT_EQ(to_param(*sales.column("created_at"), "2026-01-01T00:00:00.000Z"),
            db::Value{std::string("2026-01-01T00:00:00.000+00:00")});
  EXPECT_EQ(to_param(*expenses.column("spent_on"), "2026-01-01"),
            db::Value{std::string("2026-01-01")});
}

TEST(CatalogueWire, ValuesAreWrittenAsTheirWireType) {
  const Table& sales = *find_table("sales");
  const Table& staff = *find_table("staff");
  struct Case {
    const Column* column;
    db::Value value;
    const char* json;
  };
  const Case cases[] = {
      {sales.column("total"), int64_t{1250}, "12.5"},
      {sales.column("tax_inclusive"), int64_t{1}, "true"},
      {sales.column("tax_inclusive"), false, "false"},
      {sales.column("number"), int64_t{7}, "7"},
      {sales.column("note"), std::string("say \"hi\"\n\x01"), "\"say \\\"hi\\\"\\n\\u0001\""},
      {sales.column("approved_at"), nullptr, "null"},
      {staff.column("permissions"), std::string("[\"sell\"]"), "[\"sell\"]"},
  };
  for (const Case& c : cases) {
    // append_json appends, so each case starts from an empty string.
    std::string out;
    append_json(out, *c.column, c.value);
    EXPECT_EQ(out, c.json);
  }
}

}  // namespace
}  // namespace tallo::catalogue
