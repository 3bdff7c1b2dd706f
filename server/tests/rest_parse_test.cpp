// The query-string parser as a table: query string -> parsed form, or PostgREST's error.
#include <gtest/gtest.h>

#include <string>

#include "rest/problem.h"
#include "rest/request.h"

namespace tallo::rest {
namespace {

// Quotes without escaping, so an embedded quote shows as is, as in the q"r case.
std::string quote(const std::string& s) {
  return "\"" + s + "\"";
}

// Select items print back as text. An item can carry an alias:, then *, or a name with ::cast and
// -> (which marks only that a JSON path exists), or an embed with an optional .. spread prefix,
// !hint, !inner and its children in parentheses. The hint always prints before !inner, so both
// input orders render as rel!fk!inner.
std::string render(const std::vector<SelectItem>& items) {
  std::string out;
  for (const auto& it : items) {
    if (!out.empty()) out += ",";
    if (it.alias) out += *it.alias + ":";
    switch (it.kind) {
      case SelectItem::Kind::kStar:
        out += "*";
        break;
      case SelectItem::Kind::kColumn:
        out += it.name + (it.cast ? "::" + *it.cast : "") + (it.json_path ? "->" : "");
        break;
      case SelectItem::Kind::kEmbed:
      case SelectItem::Kind::kSpread:
        out += (it.kind == SelectItem::Kind::kSpread ? ".." : "") + it.name +
               (it.hint ? "!" + *it.hint : "") + (it.inner ? "!inner" : "") + "(" +
               render(it.children) + ")";
        break;
    }
  }
  return out;
}

// Each operator maps back to its query-string spelling, and ? appears only for a value outside the
// enum.
const char* op_name(Op op) {
  switch (op) {
    case Op::kEq:
      return "eq";
    case Op::kNeq:
      return "neq";
    case Op::kGt:
      return "gt";
    case Op::kGte:
      return "gte";
    case Op::kLt:
      return "lt";
    case Op::kLte:
      return "lte";
    case Op::kLike:
      return "like";
    case Op::kIlike:
      return "ilike";
    case Op::kIn:
      return "in";
    case Op::kIs:
      return "is";
  }
  return "?";
}

// A filter prints as column, an optional not., the operator, then the operand: an in list is
// bracketed with each item quoted, is prints a keyword, and anything else prints the quoted value.
std::string render(const Filter& f) {
  std::string out = f.column + (f.negated ? " not." : " ") + op_name(f.op) + " ";
  if (f.op == Op::kIn) {
    out += "[";
    for (size_t i = 0; i < f.list.size(); ++i) out += (i ? "," : "") + quote(f.list[i]);
    out += "]";
  } else if (f.op == Op::kIs) {
    // The array is indexed by the enum's integer value, so this order has to follow that enum's
    // declaration.
    const char* names[] = {"null", "not_null", "true", "false", "unknown"};
    out += names[static_cast<int>(f.is)];
  } else {
    out += quote(f.value);
  }
  return out;
}

// Logic trees print recursively, with children separated by "; " so they cannot be confused with
// commas inside values.
std::string render(const Condition& c) {
  if (c.kind == Condition::Kind::kFilter) return render(c.filter);
  std::string out =
      std::string(c.negated ? "not." : "") + (c.kind == Condition::Kind::kAnd ? "and(" : "or(");
  for (size_t i = 0; i < c.children.size(); ++i) out += (i ? "; " : "") + render(c.children[i]);
  return out + ")";
}

// An embed path prints as segments that each end in /, and the top level prints as empty; {sales}
// gives "sales/".
std::string prefix(const EmbedPath& path) {
  std::string out;
  for (const auto& p : path) out += p + "/";
  return out;
}

// One line per parsed part, in a fixed order, so a case states the whole result.
std::string render(const Query& q) {
  // Filters, logic, order and ranges are each printed in their container's iteration order, which
  // the expected strings depend on.
  std::string out = "select " + render(q.select);
  for (const auto& [path, f] : q.filters) out += " | " + prefix(path) + render(f);
  for (const auto& [path, c] : q.logic) out += " | " + prefix(path) + render(c);
  for (const auto& [path, terms] : q.order) {
    out += " | order " + prefix(path);
    for (const auto& t : terms) {
      out += (t.relation ? *t.relation + "(" + t.column + ")" : t.column) +
             (t.descending ? ".desc" : ".asc");
      if (t.nulls_first) out += *t.nulls_first ? ".nullsfirst" : ".nullslast";
      out += " ";
    }
    // Drops the space after the last term.
    out.pop_back();
  }
  for (const auto& [path, r] : q.ranges) {
    // A range prints as offset+limit, or "all" when there is no limit, so offset=20&limit=10 gives
    // "range 20+10".
    out += " | range " + prefix(path) + std::to_string(r.offset) + "+" +
           (r.limit ? std::to_string(*r.limit) : "all");
  }
  return out;
}

struct Case {
  const char* query;
  const char* parsed;
};

TEST(RestParse, QueryStringsParseToTypedForm) {
  // In these cases + decodes to a space but %2B to a plus, and is.TRUE reads as true. Filter
  // values keep commas and parentheses, while in lists and or trees take double-quoted items with
  // backslash escapes. limit=abc, offset=-3, columns, on_conflict and bare keys are ignored rather
  // than refused. A semicolon separates parameters like &, and a bad %ZZ escape passes through.
  const Case cases[] = {
      {"", "select *"},
      {"select=id%2Cname", "select id,name"},
      {"select=*,alias:name,sales!inner(id,sale_items(*)),p:products!products_store_id_fkey(name)",
       "select *,alias:name,sales!inner(id,sale_items(*)),p:products!products_store_id_fkey(name)"},
      {"select=rel!inner!fk(a)", "select rel!fk!inner(a)"},
      {"select=rel!fk!inner(a)", "select rel!fk!inner(a)"},
      {"select=id,empty()", "select id,empty()"},
      {"select=%22quoted+name%22,a::text", "select quoted name,a::text"},
      {"select=n%C3%A1me", "select n\xC3\xA1me"},
      {"name=eq.a+b", "select * | name eq \"a b\""},
      {"name=eq.a%2Bb", "select * | name eq \"a+b\""},
      {"name=ilike.%2550%25+off*", "select * | name ilike \"%50% off*\""},
      {"name=eq.a,b(c)", "select * | name eq \"a,b(c)\""},
      {"name=eq.Q%26A%3A+100%25", "select * | name eq \"Q&A: 100%\""},
      {"name=like.%5C%25x", "select * | name like \"\\%x\""},
      {"id=in.(1,%22a,b%22,q%22r,x%5Cy)", "select * | id in [\"1\",\"a,b\",\"q\"r\",\"x\\y\"]"},
      {"id=in.(%22a%5C%22b%22)", "select * | id in [\"a\"b\"]"},
      {"id=in.()", "select * | id in []"},
      {"id=not.in.(5,6)", "select * | id not.in [\"5\",\"6\"]"},
      {"a=is.null&b=not.is.null&c=is.TRUE&d=is.not_null",
       "select * | a is null | b not.is null | c is true | d is not_null"},
      {"or=(a.eq.1,and(b.gte.2,b.lte.5))",
       "select * | or(a eq \"1\"; and(b gte \"2\"; b lte \"5\"))"},
      {"or=(name.ilike.%22%25a,b%25%22,sku.ilike.%22%2A%5C%5C_x%2A%22,sku.eq.a%5Cb)",
       "select * | or(name ilike \"%a,b%\"; sku ilike \"*\\_x*\"; sku eq \"a\\b\")"},
      {"not.and=(a.eq.1,b.neq.2)", "select * | not.and(a eq \"1\"; b neq \"2\")"},
      {"or=(a.eq.1,not.or(b.is.null,c.in.(1,2)))",
       "select * | or(a eq \"1\"; not.or(b is null; c in [\"1\",\"2\"]))"},
      {"sales.created_at=gte.2026-01-01&sales.or=(store_id.eq.x)",
       "select * | sales/created_at gte \"2026-01-01\" | sales/or(store_id eq \"x\")"},
      {"order=created_at.desc,name.asc.nullsfirst,x.nullslast",
       "select * | order created_at.desc name.asc.nullsfirst x.asc.nullslast"},
      {"order=products(name).desc", "select * | order products(name).desc"},
      {"comments.order=id", "select * | order comments/id.asc"},
      {"offset=20&limit=10&comments.limit=2", "select * | range 20+10 | range comments/0+2"},
      {"limit=abc&offset=-3", "select *"},
      {"columns=x&on_conflict=id&flag", "select *"},
      {"a=eq.1;b=eq.2", "select * | a eq \"1\" | b eq \"2\""},
      {"x=eq.%ZZ", "select * | x eq \"%ZZ\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    try {
      EXPECT_EQ(render(parse_query(c.query)), c.parsed);
    } catch (const Problem& p) {
      // A Problem from a case that should parse is reported with its code and details instead of
      // ending the loop, so the remaining cases still run.
      ADD_FAILURE() << p.code << " " << p.what() << " " << p.details.value_or("");
    }
  }
}

struct ErrorCase {
  const char* query;
  int status;
  const char* code;
  const char* message;  // start of the message
};

TEST(RestParse, MalformedQueriesAnswerPostgrestErrors) {
  // Twenty sort terms, c0 through c19.
  std::string many_terms = "order=";
  for (int i = 0; i < 20; ++i) many_terms += (i ? ",c" : "c") + std::to_string(i);
  std::string long_list = "id=in.(";
  // 1001 values in one in list.
  for (int i = 0; i < 1001; ++i) long_list += (i ? ",1" : "1");
  long_list += ")";
  // Embeds nested five deep, a through e, with f as a plain column.
  const std::string deep = "select=a(b(c(d(e(f)))))";
  std::string wide_or = "or=(";
  // 300 conditions inside one or.
  for (int i = 0; i < 300; ++i) wide_or += (i ? ",a.eq." : "a.eq.") + std::to_string(i);
  wide_or += ")";
  // Messages quote the offending text: a filter shows the part after =, and a logic tree shows the
  // whole parenthesised value. Empty values, the unknown cs operator and a value without an
  // operator all fail as filters. A %FF escape fails the whole query string, unlike %ZZ above.
  const ErrorCase cases[] = {
      {"id=eqx.5", 400, "PGRST100", "\"failed to parse filter (eqx.5)\" (line 1, column 5)"},
      {"id=eq", 400, "PGRST100", "\"failed to parse filter (eq)\""},
      {"id=in.1,2", 400, "PGRST100", "\"failed to parse filter (in.1,2)\""},
      {"id=in.(1,2", 400, "PGRST100", "\"failed to parse filter (in.(1,2)\""},
      {"id=is.maybe", 400, "PGRST100", "\"failed to parse filter (is.maybe)\""},
      {"tags=cs.%7B1%7D", 400, "PGRST100", "\"failed to parse filter (cs.{1})\""},
      {"comments.id=", 400, "PGRST100", "\"failed to parse filter ()\""},
      {"name=", 400, "PGRST100", "\"failed to parse filter ()\""},
      {"foo=bar", 400, "PGRST100", "\"failed to parse filter (bar)\""},
      {"select=id,", 400, "PGRST100", "\"failed to parse select parameter (id,)\""},
      {"select=id)", 400, "PGRST100", "\"failed to parse select parameter (id))\""},
      {"select=a(b", 400, "PGRST100", "\"failed to parse select parameter (a(b)\""},
      {"select=", 400, "PGRST100", "\"failed to parse select parameter ()\""},
      {"order=id.ac", 400, "PGRST100", "\"failed to parse order (id.ac)\""},
      {"order=id.descc", 400, "PGRST100", "\"failed to parse order (id.descc)\""},
      {"or=(a.eq.1", 400, "PGRST100", "\"failed to parse logic tree ((a.eq.1)\""},
      {"or=()", 400, "PGRST100", "\"failed to parse logic tree (())\""},
      {"or=(id.in.1,2)", 400, "PGRST100", "\"failed to parse logic tree ((id.in.1,2))\""},
      {"and=(ord(id.eq.1))", 400, "PGRST100", "\"failed to parse logic tree ((ord(id.eq.1)))\""},
      {"x=eq.%FF", 400, "PGRST100", "\"failed to parse query string\""},
      {many_terms.c_str(), 400, "TQ003", "Too many sort terms"},
      {long_list.c_str(), 400, "TQ002", "Too many values"},
      {deep.c_str(), 400, "TQ005", "Embedding is nested too deeply"},
      {wide_or.c_str(), 400, "TQ002", "Too many filters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    try {
      parse_query(c.query);
      ADD_FAILURE() << "parsed";
    } catch (const Problem& p) {
      EXPECT_EQ(p.status, c.status);
      EXPECT_EQ(p.code, c.code);
      // rfind at position 0 is a prefix check, so only the start of the message is compared.
      EXPECT_EQ(std::string(p.what()).rfind(c.message, 0), 0u) << p.what();
    }
  }
}

// Prefer count=exact and count=planned both set the exact count flag, the single-object Accept
// sets single, and a Range header sets the top-level range.
TEST(RestParse, HeadersSelectCountSingleAndRange) {
  struct HeaderCase {
    std::map<std::string, std::string> headers;
    const char* query;
    bool count, single;
    int64_t offset;
    std::optional<int64_t> limit;
  };
  // Range 0-9 gives offset 0 and limit 10. With offset=2&limit=20 added, the window narrows to
  // rows 2 through 9: offset 2, limit 8. An unreadable Range is ignored in favour of limit=3.
  const HeaderCase cases[] = {
      {{}, "", false, false, 0, std::nullopt},
      {{{"prefer", "return=minimal, count=exact"}}, "", true, false, 0, std::nullopt},
      {{{"prefer", "count=planned"}}, "", true, false, 0, std::nullopt},
      {{{"accept", "application/vnd.pgrst.object+json"}}, "", false, true, 0, std::nullopt},
      {{{"accept", "application/json, */*"}}, "", false, false, 0, std::nullopt},
      {{{"range", "0-9"}, {"range-unit", "items"}}, "", false, false, 0, 10},
      {{{"range", "5-"}}, "", false, false, 5, std::nullopt},
      {{{"range", "0-9"}}, "offset=2&limit=20", false, false, 2, 8},
      {{{"range", "bogus"}}, "limit=3", false, false, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    ApiRequest req{"GET", "products", c.query, c.headers, ""};
    auto r = parse_request(req);
    EXPECT_EQ(r.count == CountKind::kExact, c.count);
    EXPECT_EQ(r.single, c.single);
    // ranges[{}] is the top-level entry, and operator[] inserts a default when none exists, which
    // the cases with offset 0 and no limit then match.
    EXPECT_EQ(r.query.ranges[{}].offset, c.offset);
    EXPECT_EQ(r.query.ranges[{}].limit, c.limit);
  }
  // An Accept of text/csv is refused with 406.
  ApiRequest csv{"GET", "products", "", {{"accept", "text/csv"}}, ""};
  try {
    parse_request(csv);
    ADD_FAILURE() << "accepted text/csv";
  } catch (const Problem& p) {
    EXPECT_EQ(p.status, 406);
    EXPECT_EQ(p.code, "PGRST107");
  }
  // A range whose end is before its start throws.
  ApiRequest inverted{"GET", "products", "", {{"range", "9-2"}}, ""};
  EXPECT_THROW(parse_request(inverted), Problem);
}

}  // namespace
}  // namespace tallo::rest
