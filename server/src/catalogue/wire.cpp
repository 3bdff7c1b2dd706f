/*
 * Converts catalogue values between their stored forms and their text forms: amounts as int64
 * hundredths, dates and instants, uuids, integers and booleans. The parsers share a cursor, `pos`.
 * `digits` moves it only after reading all n digits, and each parser ends by requiring the cursor
 * to reach the end of the text. `to_param` picks a parser by the column's type to build a bound
 * query value. `append_json` goes the other way and chooses the JSON form from both the column
 * type and the variant alternative actually held.
 */
#include "catalogue/wire.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tallo::catalogue {
namespace {

// Largest accepted magnitude in hundredths. `parse_hundredths` has already capped the digits at
// 16, so this bound keeps results and their negation well inside int64.
constexpr int64_t kMaxHundredths = 9'000'000'000'000'000;

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// Reads exactly `n` digits at `pos`.
std::optional<int> digits(std::string_view s, size_t& pos, size_t n) {
  // Fails without moving pos when fewer than n characters remain; callers pass n of 4 or 2, so v
  // cannot overflow.
  if (pos + n > s.size()) return std::nullopt;
  int v = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!digit(s[pos + i])) return std::nullopt;
    v = v * 10 + (s[pos + i] - '0');
  }
  pos += n;
  return v;
}

std::optional<std::chrono::sys_days> read_date(std::string_view s, size_t& pos) {
  auto y = digits(s, pos, 4);
  if (!y || pos >= s.size() || s[pos++] != '-') return std::nullopt;
  auto m = digits(s, pos, 2);
  if (!m || pos >= s.size() || s[pos++] != '-') return std::nullopt;
  auto d = digits(s, pos, 2);
  if (!d) return std::nullopt;
  std::chrono::year_month_day ymd{std::chrono::year(*y), std::chrono::month(*m),
                                  std::chrono::day(*d)};
  // ok() rejects days that do not exist, such as 2023-02-29 or month 13; year 0000 passes ok() and
  // is refused by the second test.
  if (!ymd.ok() || *y < 1) return std::nullopt;
  return std::chrono::sys_days(ymd);
}

void append_string(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

bool is_uuid(std::string_view s) {
  // Requires the 8-4-4-4-12 layout with dashes at 8, 13, 18 and 23 and hex digits elsewhere, in
  // either letter case.
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

}  // namespace

std::string format_hundredths(int64_t hundredths) {
  // Negating through uint64_t gives the magnitude even for INT64_MIN, where -hundredths would
  // overflow.
  uint64_t a = hundredths < 0 ? 0 - static_cast<uint64_t>(hundredths) : hundredths;
  std::string out = hundredths < 0 ? "-" : "";
  out += std::to_string(a / 100);
  uint64_t frac = a % 100;
  // Trace 1250: a/100 = 12, frac = 50 → ".5" with the zero dropped → "12.5". -5 gives "-0" + ".0"
  // + "5". A zero fraction adds nothing.
  if (frac != 0) {
    out += '.';
    out += static_cast<char>('0' + frac / 10);
    if (frac % 10 != 0) out += static_cast<char>('0' + frac % 10);
  }
  return out;
}

std::optional<int64_t> parse_hundredths(std::string_view s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  std::string mantissa;  // all digits, decimal point removed
  int scale = 0;         // digits after the point
  bool any = false, point = false;
  for (; i < s.size(); ++i) {
    if (digit(s[i])) {
      any = true;
      // Leading zeros are skipped, so mantissa holds only significant digits and stays empty for
      // any zero.
      if (!mantissa.empty() || s[i] != '0') mantissa += s[i];
      if (point) ++scale;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Rejects text with no digit at all, such as "", "-" or ".".
  if (!any) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) eneg = s[i++] == '-';
    int e = 0;
    size_t start = i;
    // Stops once e reaches 1000, which keeps scale far from int overflow; further exponent digits
    // stay unread and fail the end check below.
    for (; i < s.size() && digit(s[i]) && e < 1000; ++i) e = e * 10 + (s[i] - '0');
    if (i == start) return std::nullopt;
    scale += eneg ? e : -e;
  }
  if (i != s.size()) return std::nullopt;
  // value = mantissa * 10^-scale; wanted: mantissa * 10^(2 - scale), exactly.
  int shift = 2 - scale;
  // Trailing zeros absorb excess decimals exactly: "1.500" has mantissa 1500, scale 3, shift -1,
  // and one '0' is dropped to give 150. With "0.001" nothing can be dropped, so it is rejected.
  while (shift < 0 && !mantissa.empty() && mantissa.back() == '0') {
    mantissa.pop_back();
    ++shift;
  }
  // Zero in any spelling ("-0.00", "0e5") returns 0, without a sign.
  if (mantissa.empty()) return 0;
  if (shift < 0) return std::nullopt;
  // At most 16 digits keeps from_chars inside int64, so its result needs no error check. Example:
  // "1e2" → mantissa 1, shift 4 → 10000.
  if (mantissa.size() + static_cast<size_t>(shift) > 16) return std::nullopt;
  mantissa.append(static_cast<size_t>(shift), '0');
  int64_t v = 0;
  std::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), v);
  if (v > kMaxHundredths) return std::nullopt;
  return negative ? -v : v;
}

std::optional<int64_t> hundredths_from_double(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // The shortest text that reads back as the same double is the number the sender wrote.
  char buf[64];
  // With no precision given, to_chars writes the shortest text that round-trips. So 12.5 → "12.5"
  // → 1250, while 0.1 + 0.2 prints as 0.30000000000000004 and fails on its extra decimals. A large
  // value prints as 1e+20 and fails the 16-digit limit.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return std::nullopt;
  return parse_hundredths(std::string_view(buf, static_cast<size_t>(end - buf)));
}

std::optional<std::string> parse_timestamp(std::string_view s) {
  using namespace std::chrono;
  size_t pos = 0;
  auto day = read_date(s, pos);
  if (!day) return std::nullopt;
  milliseconds local{0};
  minutes offset{0};
  // Without a time part the instant is midnight UTC of that day.
  if (pos < s.size() && (s[pos] == 'T' || s[pos] == 't' || s[pos] == ' ')) {
    ++pos;
    auto h = digits(s, pos, 2);
    if (!h || pos >= s.size() || s[pos++] != ':') return std::nullopt;
    auto mi = digits(s, pos, 2);
    if (!mi || *h > 23 || *mi > 59) return std::nullopt;
    int sec = 0, ms = 0;
    if (pos < s.size() && s[pos] == ':') {
      ++pos;
      auto se = digits(s, pos, 2);
      if (!se || *se > 59) return std::nullopt;
      sec = *se;
      if (pos < s.size() && s[pos] == '.') {
        ++pos;
        size_t start = pos;
        int scale = 100;
        // Fraction digits are weighted 100, 10, 1 and then 0 through integer division, so
        // ".123456" yields 123 ms; later digits are read but ignored.
        for (; pos < s.size() && digit(s[pos]); ++pos) {
          ms += (s[pos] - '0') * scale;
          scale /= 10;
        }
        if (pos == start) return std::nullopt;
      }
    }
    local = hours(*h) + minutes(*mi) + seconds(sec) + milliseconds(ms);
    if (pos < s.size() && s[pos] == ' ') ++pos;
    if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
      ++pos;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
      bool negative = s[pos++] == '-';
      auto oh = digits(s, pos, 2);
      // Offsets go up to 15 hours. The colon is optional ("+0200" or "+02:00"), and minutes may be
      // left off when the text ends after the hours.
      if (!oh || *oh > 15) return std::nullopt;
      int om = 0;
      if (pos < s.size() && s[pos] == ':') ++pos;
      if (pos < s.size()) {
        auto m = digits(s, pos, 2);
        if (!m || *m > 59) return std::nullopt;
        om = *m;
      }
      offset = minutes(*oh * 60 + om) * (negative ? -1 : 1);
    }
  }
  if (pos != s.size()) return std::nullopt;
  // Subtracting the offset gives UTC: 10:00+02:00 becomes 08:00, which can move the day.
  sys_time<milliseconds> t = *day + local - offset;
  auto y = year_month_day(floor<days>(t)).year();
  // The year is checked after the shift, so 0001-01-01T00:00+01:00 lands in year 0 and is
  // rejected.
  if (y < year(1) || y > year(9999)) return std::nullopt;
  return format_timestamp(t);
}

std::optional<std::string> parse_date(std::string_view s) {
  size_t pos = 0;
  if (!read_date(s, pos) || pos != s.size()) return std::nullopt;
  return std::string(s);
}

std::optional<db::Value> to_param(const Column& column, std::string_view text) {
  switch (column.type) {
    case Type::kUuid: {
      // Stored ids are lower case, as PostgreSQL prints a uuid.
      if (!is_uuid(text)) return std::nullopt;
      std::string id(text);
      for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return id;
    }
    case Type::kText:
    case Type::kJson:
      return std::string(text);
    case Type::kInteger: {
      int64_t v = 0;
      // from_chars accepts '-' but not '+', so one leading '+' is stripped; a lone "+" is kept and
      // then fails.
      std::string_view t = text.size() > 1 && text[0] == '+' ? text.substr(1) : text;
      auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
      // Overflowing values, trailing characters and empty text all fail here.
      if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
      return v;
    }
    case Type::kHundredths:
      if (auto v = parse_hundredths(text)) return *v;
      return std::nullopt;
    case Type::kBoolean: {
      std::string t(text);
      for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // Compared after lowercasing, so "YES" or "On" also match.
      if (t == "true" || t == "t" || t == "yes" || t == "y" || t == "on" || t == "1") return true;
      if (t == "false" || t == "f" || t == "no" || t == "n" || t == "off" || t == "0") return false;
      return std::nullopt;
    }
    case Type::kTimestamp:
      if (auto v = parse_timestamp(text)) return *v;
      return std::nullopt;
    case Type::kDate: {
      if (auto v = parse_date(text)) return *v;
      // A full timestamp compares by its UTC day, as a cast to date would.
      if (auto v = parse_timestamp(text)) return v->substr(0, 10);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

void append_json(std::string& out, const Column& column, const db::Value& value) {
  if (std::holds_alternative<std::nullptr_t>(value)) {
    out += "null";
    return;
  }
  const int64_t* n = std::get_if<int64_t>(&value);
  const bool* b = std::get_if<bool>(&value);
  const std::string* s = std::get_if<std::string>(&value);
  const double* d = std::get_if<double>(&value);
  switch (column.type) {
    case Type::kBoolean:
      // Boolean and integer columns accept either alternative, since SQLite returns 0/1 integers
      // where PostgreSQL returns booleans.
      if (b != nullptr || n != nullptr) {
        out += (b != nullptr ? *b : *n != 0) ? "true" : "false";
        return;
      }
      break;
    case Type::kInteger:
      if (n != nullptr || b != nullptr) {
        out += std::to_string(n != nullptr ? *n : (*b ? 1 : 0));
        return;
      }
      break;
    case Type::kHundredths:
      if (n != nullptr) {
        out += format_hundredths(*n);
        return;
      }
      break;
    case Type::kJson:
      if (s != nullptr) {
        out += *s;  // written by the server as JSON
        return;
      }
      break;
    default:
      break;
  }
  // Fallback by the alternative held, used for the other column types and for values whose
  // alternative does not match their column.
  if (s != nullptr) {
    append_string(out, *s);
  } else if (n != nullptr) {
    out += std::to_string(*n);
  } else if (b != nullptr) {
    out += *b ? "true" : "false";
  } else if (d != nullptr && std::isfinite(*d)) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d);
    out.append(buf, end);
  } else {
    out += "null";
  }
}

}  // namespace tallo::catalogue
