// The typed form of a REST read request: what the query string and the headers ask
// for, before anything is checked against the catalogue. Produced by `parse_request`
// (parse.h), consumed by the planner.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tallo::rest {

// Names of embeds from the root down to where a filter, order or range applies;
// empty for the root table.
using EmbedPath = std::vector<std::string>;

struct SelectItem {
  enum class Kind { kStar, kColumn, kEmbed, kSpread };
  Kind kind = Kind::kColumn;
  std::string name;                  // column or related table
  std::optional<std::string> alias;  // output key
  std::optional<std::string> cast;   // `col::type`; not served (the interface casts nothing)
  bool json_path = false;            // `col->key`; not served either
  std::optional<std::string> hint;   // `table!fk`
  bool inner = false;                // `table!inner`
  std::vector<SelectItem> children;  // columns of an embed; empty for `table()`
};

enum class Op { kEq, kNeq, kGt, kGte, kLt, kLte, kLike, kIlike, kIn, kIs };
enum class IsValue { kNull, kNotNull, kTrue, kFalse, kUnknown };

struct Filter {
  std::string column;
  bool negated = false;
  Op op = Op::kEq;
  std::string value;              // single-value operators
  std::vector<std::string> list;  // `in`
  IsValue is = IsValue::kNull;    // `is`
};

// A node of an `and=(…)` / `or=(…)` tree; leaves hold one filter.
struct Condition {
  enum class Kind { kFilter, kAnd, kOr };
  Kind kind = Kind::kFilter;
  bool negated = false;
  Filter filter;
  std::vector<Condition> children;
};

struct OrderTerm {
  std::optional<std::string> relation;  // `rel(col)`: a column of a to-one embed
  std::string column;
  bool descending = false;
  std::optional<bool> nulls_first;  // none: the database's default for the direction
};

struct Range {
  int64_t offset = 0;
  std::optional<int64_t> limit;
};

struct Query {
  std::vector<SelectItem> select;
  std::vector<std::pair<EmbedPath, Filter>> filters;
  std::vector<std::pair<EmbedPath, Condition>> logic;
  std::vector<std::pair<EmbedPath, std::vector<OrderTerm>>> order;
  std::map<EmbedPath, Range> ranges;
};

enum class CountKind { kNone, kExact };

struct ReadRequest {
  std::string table;
  bool head = false;
  Query query;
  CountKind count = CountKind::kNone;
  bool single = false;  // Accept: application/vnd.pgrst.object+json
};

}  // namespace tallo::rest
