/*
 * Reads typed values out of a JSON object of named arguments. Each reader first finds the name and
 * treats JSON null as absent. Each required reader throws `BadArgument` when the argument is
 * missing or of the wrong shape. Each `opt_` reader checks `has` first, then calls the matching
 * required reader. Amounts become exact hundredths from a JSON integer, a JSON float or a numeric
 * string.
 */
#include "rpc/args.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "access/session_token.h"
#include "rpc/errors.h"

namespace tallo::rpc {
namespace {

[[noreturn]] void wrong_type(const std::string& name, const char* what) {
  throw BadArgument("Argument " + name + " must be " + what);
}

// "12", "-3.5", "0.25": an optional sign, digits, and at most two decimals.
std::optional<int64_t> parse_hundredths(const std::string& s) {
  size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) ++i;
  int64_t whole = 0;
  size_t digits = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i, ++digits) {
    // At most 15 whole digits, so multiplying by 100 later cannot overflow int64.
    if (digits >= 15) return std::nullopt;
    whole = whole * 10 + (s[i] - '0');
  }
  if (digits == 0) return std::nullopt;
  int64_t frac = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    size_t places = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i, ++places) {
      if (places >= 2) {
        if (s[i] != '0') return std::nullopt;  // "1.250" is fine, "1.255" is not
        continue;
      }
      frac = frac * 10 + (s[i] - '0');
    }
    // A trailing dot such as "1." is rejected, and so is a number with no digits before the dot,
    // such as ".5".
    if (places == 0) return std::nullopt;
    // One decimal place counts as tens of hundredths. For "-3.5": whole 3, frac 5 becomes 50,
    // value 350, result -350.
    if (places == 1) frac *= 10;
  }
  if (i != s.size()) return std::nullopt;
  const int64_t value = whole * 100 + frac;
  return negative ? -value : value;
}

}  // namespace

const nlohmann::json* Args::find(const std::string& name) const {
  auto it = object_.find(name);
  // A present null is reported the same as a missing key.
  if (it == object_.end() || it->is_null()) return nullptr;
  return &*it;
}

const nlohmann::json& Args::require(const std::string& name) const {
  const nlohmann::json* v = find(name);
  if (v == nullptr) throw BadArgument("Missing argument " + name);
  return *v;
}

bool Args::has(const std::string& name) const {
  return find(name) != nullptr;
}

std::string Args::text(const std::string& name) const {
  const auto& v = require(name);
  if (!v.is_string()) wrong_type(name, "text");
  return v.get<std::string>();
}

std::optional<std::string> Args::opt_text(const std::string& name) const {
  return has(name) ? std::optional(text(name)) : std::nullopt;
}

bool Args::boolean(const std::string& name) const {
  const auto& v = require(name);
  if (!v.is_boolean()) wrong_type(name, "true or false");
  return v.get<bool>();
}

std::optional<bool> Args::opt_boolean(const std::string& name) const {
  return has(name) ? std::optional(boolean(name)) : std::nullopt;
}

std::vector<std::string> Args::text_list(const std::string& name) const {
  const auto& v = require(name);
  if (!v.is_array()) wrong_type(name, "a list of texts");
  std::vector<std::string> out;
  out.reserve(v.size());
  for (const auto& item : v) {
    if (!item.is_string()) wrong_type(name, "a list of texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::optional<std::vector<std::string>> Args::opt_text_list(const std::string& name) const {
  return has(name) ? std::optional(text_list(name)) : std::nullopt;
}

int64_t Args::integer(const std::string& name) const {
  const auto& v = require(name);
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The float must be whole and below 9e15, which is under 2^53, so the double holds the value
    // exactly and the cast gives that exact value.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
      return static_cast<int64_t>(d);
  }
  wrong_type(name, "a whole number");
}

std::optional<int64_t> Args::opt_integer(const std::string& name) const {
  return has(name) ? std::optional(integer(name)) : std::nullopt;
}

int64_t Args::hundredths(const std::string& name) const {
  const auto& v = require(name);
  std::optional<int64_t> parsed;
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    // The bound keeps `n * 100` below 9e15.
    if (n > -90'000'000'000'000 && n < 90'000'000'000'000) parsed = n * 100;
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && std::fabs(d) < 9.0e13) {
      // JSON numbers arrive as binary doubles: 16.5 is exact, 0.1 is not, so round to
      // the nearest hundredth and accept only values that really had two places.
      const double scaled = std::round(d * 100.0);
      // 16.5 scales to 1650 exactly and is accepted. 0.125 scales to 12.5, which rounds to 13; the
      // difference of 0.5 is over the tolerance, so it is rejected. The tolerance grows with the
      // size of the value.
      if (std::fabs(scaled - d * 100.0) < 1e-6 * std::max(1.0, std::fabs(scaled)))
        parsed = static_cast<int64_t>(scaled);
    }
  } else if (v.is_string()) {
    parsed = parse_hundredths(v.get<std::string>());
  }
  if (!parsed) wrong_type(name, "a number with at most two decimals");
  return *parsed;
}

std::optional<int64_t> Args::opt_hundredths(const std::string& name) const {
  return has(name) ? std::optional(hundredths(name)) : std::nullopt;
}

std::string Args::id(const std::string& name) const {
  std::string v = text(name);
  if (!access::is_uuid(v)) wrong_type(name, "an id");
  // Lower-casing means the same UUID sent in upper or lower case gives one string.
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return v;
}

std::optional<std::string> Args::opt_id(const std::string& name) const {
  return has(name) ? std::optional(id(name)) : std::nullopt;
}

}  // namespace tallo::rpc
