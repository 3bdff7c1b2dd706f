/*
 * Turns a raw query string and the request headers into a `ReadRequest`, entirely in memory.
 * `decode_query` splits and decodes the parameters. `parse_query` routes each parameter by its
 * last dotted name to the select, order, limit/offset, logic or filter grammar, enforcing the
 * length, sort-term and expression limits as it goes. `parse_request` then adds the method, the
 * Prefer count, the Accept type and any Range header, which can only narrow the root range.
 */
#include "rest/request.h"

#include <charconv>

#include "http/query.h"
#include "rest/grammar.h"
#include "rest/limits.h"
#include "rest/problem.h"

namespace tallo::rest {

namespace {

// Rebuilds each code point from the lead byte's payload bits plus six bits per continuation byte;
// e.g. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto u = static_cast<unsigned char>(s[i]);
    size_t len;
    uint32_t cp;
    if (u < 0x80) {
      ++i;
      continue;
    } else if ((u & 0xE0) == 0xC0) {
      len = 2;
      cp = u & 0x1F;
    } else if ((u & 0xF0) == 0xE0) {
      len = 3;
      cp = u & 0x0F;
    } else if ((u & 0xF8) == 0xF0) {
      len = 4;
      cp = u & 0x07;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (C1 81 decodes to 0x41, below the two-byte minimum 0x80), surrogate
    // values and anything above U+10FFFF.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0) {
      return false;
    }
    i += len;
  }
  return true;
}

// Always yields at least one part, even for empty input, so `back()` on the result is always
// valid.
std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = s.find(sep, start);
    parts.emplace_back(s.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// Splits `a.b.c` into the embed path `a.b` and the last name `c`, using the field-name
// grammar so quoted names may hold dots.
std::pair<EmbedPath, std::string> tree_path(std::string_view key) {
  auto parts = split(key, '.');
  std::string last = parts.back();
  parts.pop_back();
  return {EmbedPath(parts.begin(), parts.end()), last};
}

// Accepts only a non-negative decimal with optional surrounding spaces; a sign or trailing text
// gives none.
std::optional<int64_t> parse_count(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  int64_t n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (s.empty() || ec == std::errc::result_out_of_range) {
    // A positive value too large for int64 saturates to INT64_MAX, while an out-of-range negative
    // one is rejected.
    if (ec == std::errc::result_out_of_range && s.front() != '-') return INT64_MAX;
    return std::nullopt;
  }
  if (ec != std::errc() || end != s.data() + s.size() || n < 0) return std::nullopt;
  return n;
}

std::string header(const ApiRequest& req, const std::string& name) {
  auto it = req.headers.find(name);
  return it == req.headers.end() ? std::string() : it->second;
}

std::string trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// True for the single-object media type, false for JSON; 406 for anything we cannot
// produce.
bool wants_single(const std::string& accept) {
  if (trim(accept).empty()) return false;
  for (const auto& entry : split(accept, ',')) {
    std::string type = trim(entry.substr(0, entry.find(';')));
    if (type == "application/vnd.pgrst.object+json" || type == "application/vnd.pgrst.object") {
      return true;
    }
    if (type == "application/json" || type == "*/*" || type == "application/*") return false;
  }
  throw Problem(406, "PGRST107", "None of these media types are available: " + trim(accept));
}

// Counts every node, the and/or nodes included: `or=(a.eq.1,b.eq.2)` counts three.
size_t count_expressions(const Condition& c) {
  size_t n = 1;
  for (const auto& child : c.children) n += count_expressions(child);
  return n;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> decode_query(std::string_view raw) {
  if (raw.size() > limits::kMaxQueryLength) {
    throw Problem(400, "TQ001", "Query string too long",
                  "A query string may hold at most " + std::to_string(limits::kMaxQueryLength) +
                      " characters.");
  }
  std::vector<std::pair<std::string, std::string>> params;
  size_t start = 0;
  // `<=` also visits the piece after a trailing separator; an empty query gives one empty piece,
  // which has no `=` and is dropped.
  while (start <= raw.size()) {
    size_t end = raw.find_first_of("&;", start);
    if (end == std::string_view::npos) end = raw.size();
    std::string_view piece = raw.substr(start, end - start);
    size_t eq = piece.find('=');
    if (eq != std::string_view::npos) {
      std::string key = http::form_decode(piece.substr(0, eq));
      std::string value = http::form_decode(piece.substr(eq + 1));
      // Checked after decoding, because `%XY` escapes can produce any byte.
      if (!valid_utf8(key) || !valid_utf8(value)) {
        throw Problem(400, "PGRST100", "\"failed to parse query string\"",
                      "the query string is not valid UTF-8");
      }
      params.emplace_back(std::move(key), std::move(value));
    }
    start = end + 1;
  }
  return params;
}

Query parse_query(std::string_view raw) {
  Query q;
  std::optional<std::string> select;
  std::map<EmbedPath, int64_t> limits_seen;
  std::map<EmbedPath, int64_t> offsets_seen;
  size_t expressions = 0;
  size_t sort_terms = 0;

  for (auto& [key, value] : decode_query(raw)) {
    if (key == "select") {
      if (!select) select = value;
      continue;
    }
    if (key == "columns" || key == "on_conflict") continue;
    auto [path, last] = tree_path(key);
    if (last == "order") {
      if (value.empty()) continue;
      auto terms = parse_order(value);
      // Sort terms add up over every `order` parameter, root and embeds alike.
      sort_terms += terms.size();
      if (sort_terms > limits::kMaxSortTerms) {
        throw Problem(
            400, "TQ003", "Too many sort terms",
            "At most " + std::to_string(limits::kMaxSortTerms) + " order terms are allowed.");
      }
      q.order.emplace_back(path, std::move(terms));
    } else if (last == "limit") {
      // A later valid value overwrites an earlier one; an unparsable value is ignored without
      // error.
      if (auto n = parse_count(value)) limits_seen[path] = *n;
    } else if (last == "offset") {
      if (auto n = parse_count(value)) offsets_seen[path] = *n;
    } else if (last == "and" || last == "or") {
      if (value.empty()) continue;
      bool negated = false;
      EmbedPath embed;
      // A `not` segment anywhere in the path negates the tree and is removed from the embed path:
      // `child.not.or` applies a negated `or` to embed `child`.
      for (auto& p : path) {
        if (p == "not") {
          negated = true;
        } else {
          embed.push_back(p);
        }
      }
      auto tree = parse_logic((negated ? "not." : "") + last + value, value);
      expressions += count_expressions(tree);
      q.logic.emplace_back(std::move(embed), std::move(tree));
    } else {
      // On table reads every other parameter is a filter; `a=b` is malformed.
      q.filters.emplace_back(path, parse_filter(last, value));
      ++expressions;
    }
    // Checked after every parameter, so parsing stops at the first one that pushes the running
    // total past the limit.
    if (expressions > limits::kMaxExpressions) {
      throw Problem(400, "TQ002", "Too many filters",
                    "At most " + std::to_string(limits::kMaxExpressions) +
                        " filter expressions are allowed.");
    }
  }

  q.select = parse_select(select.value_or("*"));
  // Pairing happens only after all parameters are read, so their order does not matter; a path
  // with only an offset keeps no limit.
  for (auto& [path, limit] : limits_seen) q.ranges[path].limit = limit;
  for (auto& [path, offset] : offsets_seen) q.ranges[path].offset = offset;
  return q;
}

ReadRequest parse_request(const ApiRequest& req) {
  ReadRequest r;
  r.table = req.path;
  r.head = req.method == "HEAD";
  r.query = parse_query(req.query);

  for (const auto& pref : split(header(req, "prefer"), ',')) {
    std::string p = trim(pref);
    // Planned and estimated counts are both served as exact counts.
    if (p == "count=exact" || p == "count=planned" || p == "count=estimated") {
      r.count = CountKind::kExact;
    }
  }
  r.single = wants_single(header(req, "accept"));

  // A Range header narrows the root range further: `Range: 0-9` is rows 0 to 9.
  std::string range = trim(header(req, "range"));
  if (auto eq = range.find('='); eq != std::string::npos) range = range.substr(eq + 1);
  if (!range.empty()) {
    auto dash = range.find('-');
    // Without a dash, or with a lower bound that is not a plain count, the header is ignored.
    auto lower = dash == std::string::npos ? std::nullopt : parse_count(range.substr(0, dash));
    std::string upper_text = dash == std::string::npos ? "" : range.substr(dash + 1);
    auto upper = upper_text.empty() ? std::nullopt : parse_count(upper_text);
    bool digits_only = lower && (upper_text.empty() || upper);
    if (digits_only) {
      if (upper && *upper < *lower) {
        throw Problem(416, "PGRST103", "Requested range not satisfiable",
                      "The lower boundary must be lower than or equal to the upper boundary "
                      "in the Range header.");
      }
      Range& root = r.query.ranges[{}];
      int64_t from = std::max(root.offset, *lower);
      std::optional<int64_t> to;
      // Example: `offset=2&limit=5` covers rows 2 to 6. `Range: 0-3` gives from = max(2, 0) = 2
      // and to = min(6, 3) = 3, so offset 2 and limit 2. A range lying wholly before the offset
      // clamps the limit to 0.
      if (root.limit) to = root.offset + *root.limit - 1;
      if (upper) to = to ? std::min(*to, *upper) : *upper;
      root.offset = from;
      if (to) root.limit = std::max<int64_t>(0, *to - from + 1);
    }
  }
  return r;
}

}  // namespace tallo::rest
