/*
 * Recursive-descent parsers for the select, filter, logic-tree and order parameter values, all
 * reading one Cursor. Each public entry goes through run, which enforces the length limit before
 * parsing and turns any SyntaxError into a 400 problem with a character column. Where two forms
 * share a prefix (a leaf or a group, an embed or a column, an alias or a name), the parser tries
 * one form, catches SyntaxError and resets the cursor to try the next. Problem exceptions, such as
 * the list and embed limits, are not caught on the way and reach the caller unchanged.
 */
#include "rest/grammar.h"

#include <optional>
#include <string>

#include "rest/cursor.h"
#include "rest/limits.h"
#include "rest/problem.h"

namespace tallo::rest {

namespace {

std::optional<Op> simple_operator(std::string_view s) {
  if (s == "eq") return Op::kEq;
  if (s == "neq") return Op::kNeq;
  if (s == "gt") return Op::kGt;
  if (s == "gte") return Op::kGte;
  if (s == "lt") return Op::kLt;
  if (s == "lte") return Op::kLte;
  if (s == "like") return Op::kLike;
  if (s == "ilike") return Op::kIlike;
  return std::nullopt;
}

// Operators PostgREST knows that our tables have no use for (ranges, arrays, regular
// expressions, full-text search): named as unsupported rather than unknown.
bool unserved_operator(std::string_view s) {
  for (std::string_view op : {"cs", "cd", "ov", "sl", "sr", "nxr", "nxl", "adj", "match", "imatch",
                              "isdistinct", "fts", "plfts", "phfts", "wfts"}) {
    if (s == op) return true;
  }
  return false;
}

// Case-insensitive match. peek yields '\0' past the end, so a short input simply fails to match,
// and the cursor moves only on a full match.
bool is_word(Cursor& c, std::string_view word) {
  for (size_t i = 0; i < word.size(); ++i) {
    char ch = c.peek(i);
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch != word[i]) return false;
  }
  for (size_t i = 0; i < word.size(); ++i) c.advance();
  return true;
}

IsValue parse_is(Cursor& c) {
  if (is_word(c, "null")) return IsValue::kNull;
  if (is_word(c, "not_null")) return IsValue::kNotNull;
  if (is_word(c, "unknown")) return IsValue::kUnknown;
  if (is_word(c, "true")) return IsValue::kTrue;
  if (is_word(c, "false")) return IsValue::kFalse;
  c.fail("null or trilean value (unknown, true, false)");
}

// An element of a list or a value inside a logic tree: a quoted string that ends at
// `,`/`)`, or raw text up to the next `,`/`)`.
std::string parse_element(Cursor& c, bool allow_array) {
  size_t start = c.pos();
  std::string quoted;
  if (parse_quoted(c, quoted)) {
    // A quoted value counts only when a delimiter follows it; otherwise the text is reread raw,
    // quotes included, so "a"b yields the raw "a"b.
    if (c.eof() || c.peek() == ',' || c.peek() == ')') return quoted;
    c.reset(start);
  }
  if (allow_array && c.peek() == '{') {
    size_t p = c.pos() + 1;
    std::string_view t = c.text();
    while (p < t.size() && t[p] != '{' && t[p] != '}') ++p;
    // An array literal runs to the first closing brace when no opening brace comes before it, so
    // the commas in {1,2} do not split it.
    if (p < t.size() && t[p] == '}') {
      std::string out(t.substr(c.pos(), p + 1 - c.pos()));
      c.reset(p + 1);
      return out;
    }
  }
  std::string raw;
  while (!c.eof() && c.peek() != ',' && c.peek() != ')') {
    raw.push_back(c.peek());
    c.advance();
  }
  return raw;
}

std::vector<std::string> parse_list(Cursor& c) {
  c.skip_ws();
  if (!c.take('(')) c.fail("\"(\"");
  c.skip_ws();
  std::vector<std::string> values;
  for (;;) {
    values.push_back(parse_element(c, false));
    // Checked after each push, so the 1,001st value is the one that throws.
    if (values.size() > limits::kMaxListValues) {
      throw Problem(400, "TQ002", "Too many values in an in list",
                    "At most " + std::to_string(limits::kMaxListValues) + " values are allowed.");
    }
    if (!c.take(',')) break;
  }
  c.skip_ws();
  if (!c.take(')')) c.fail("\",\" or \")\"");
  c.skip_ws();
  // `in.()` asks for nothing: no row matches an empty list.
  if (values.size() == 1 && values[0].empty()) values.clear();
  return values;
}

// `[not.]op.value`; `in_logic` selects the value grammar of logic trees.
Filter parse_op_expr(Cursor& c, std::string column, bool in_logic) {
  Filter f;
  f.column = std::move(column);
  size_t start = c.pos();
  if (c.take("not.")) {
    f.negated = true;
  } else {
    c.reset(start);
  }
  if (c.take("in.")) {
    f.op = Op::kIn;
    f.list = parse_list(c);
    return f;
  }
  if (c.take("is.")) {
    f.op = Op::kIs;
    f.is = parse_is(c);
    return f;
  }
  size_t op_start = c.pos();
  while (!c.eof() && c.peek() != '.') c.advance();
  std::string op_text(c.text().substr(op_start, c.pos() - op_start));
  // With no dot at all, a call-like text such as fts(english) is named as unsupported before the
  // generic delimiter error.
  if (c.eof()) {
    size_t paren = op_text.find('(');
    if (paren != std::string::npos && unserved_operator(op_text.substr(0, paren))) {
      c.fail_here("operator " + op_text.substr(0, paren) + " is not supported");
    }
    c.fail("delimiter (.)");
  }
  c.advance();
  auto op = simple_operator(op_text);
  if (!op) {
    size_t paren = op_text.find('(');
    std::string base = op_text.substr(0, paren);
    if (unserved_operator(base)) c.fail_here("operator " + base + " is not supported");
    c.fail_here("unknown single value operator " + op_text);
  }
  f.op = *op;
  if (in_logic) {
    f.value = parse_element(c, true);
  } else {
    // Outside a logic tree the value is everything left, dots and commas included: "eq.a,b" gives
    // the value "a,b".
    f.value = std::string(c.rest());
    c.reset(c.text().size());
  }
  return f;
}

Condition parse_tree(Cursor& c, size_t depth) {
  // Depth counts nesting only: each group passes depth + 1 to its children.
  if (depth > limits::kMaxExpressions) c.fail_here("logic tree nested too deeply");
  c.skip_ws();
  size_t start = c.pos();
  // First try the text as a leaf "column.op.value". Any syntax error in this attempt, from the
  // operator or value as well as the name, is dropped and the text is reread as a group; "and("
  // fails here because no dot follows the name "and".
  try {
    std::string column = parse_field_name(c);
    if (skip_json_path(c)) c.fail_here("json paths are not supported");
    c.skip_ws();
    if (c.take('.')) {
      Condition leaf;
      leaf.filter = parse_op_expr(c, std::move(column), true);
      c.skip_ws();
      return leaf;
    }
  } catch (const SyntaxError&) {
  }
  c.reset(start);
  Condition group;
  group.negated = c.take("not.");
  if (c.take("and")) {
    group.kind = Condition::Kind::kAnd;
  } else if (c.take("or")) {
    group.kind = Condition::Kind::kOr;
  } else {
    c.fail(group.negated ? "logic operator (and, or)"
                         : "field name (* or [a..z0..9_$]), negation operator (not) or logic "
                           "operator (and, or)");
  }
  c.skip_ws();
  if (!c.take('(')) c.fail("\"(\"");
  for (;;) {
    group.children.push_back(parse_tree(c, depth + 1));
    c.skip_ws();
    if (!c.take(',')) break;
  }
  c.skip_ws();
  if (!c.take(')')) c.fail("\",\" or \")\"");
  c.skip_ws();
  return group;
}

std::optional<std::string> parse_alias(Cursor& c) {
  size_t start = c.pos();
  try {
    std::string name = parse_field_name(c);
    // A double colon starts a cast, not an alias: "total:amount" gives alias "total", while
    // "amount::text" gives none.
    if (c.peek() == ':' && c.peek(1) != ':') {
      c.advance();
      return name;
    }
  } catch (const SyntaxError&) {
  }
  c.reset(start);
  return std::nullopt;
}

bool at_item_end(const Cursor& c) {
  return c.eof() || c.peek() == ',' || c.peek() == ')';
}

std::vector<SelectItem> parse_forest(Cursor& c, size_t depth);

// `[alias:]name[!hint][!inner](…)` or `..name(…)`; false (cursor unmoved) when the
// item is not an embed.
bool parse_embed(Cursor& c, SelectItem& item, size_t depth) {
  size_t start = c.pos();
  try {
    if (c.take("..")) {
      item.kind = SelectItem::Kind::kSpread;
    } else {
      item.kind = SelectItem::Kind::kEmbed;
      item.alias = parse_alias(c);
    }
    item.name = parse_field_name(c);
    // At most two "!" parameters are read. "inner" sets an inner join, "left" is accepted and has
    // no effect, and any other name becomes the relationship hint, as in
    // "c:customers!fk_x!inner(id)".
    for (int i = 0; i < 2 && c.take('!'); ++i) {
      std::string param = parse_field_name(c);
      if (param == "inner") {
        item.inner = true;
      } else if (param != "left") {
        item.hint = param;
      }
    }
    // With no "(" this is not an embed. The empty error unwinds to the catch below, which rewinds
    // and clears the half-filled item.
    if (c.peek() != '(') throw SyntaxError{c.pos(), ""};
  } catch (const SyntaxError&) {
    c.reset(start);
    item = SelectItem{};
    return false;
  }
  c.advance();
  // Top-level items are parsed at depth 0, so a first-level embed checks 1 and a fifth nested
  // level (5 > 4) is refused.
  if (depth + 1 > limits::kMaxEmbedDepth) {
    throw Problem(400, "TQ005", "Embedding is nested too deeply",
                  "At most " + std::to_string(limits::kMaxEmbedDepth) +
                      " levels of embedded resources are allowed.");
  }
  c.skip_ws();
  // Empty parentheses leave the embed with no children.
  if (c.peek() != ')') item.children = parse_forest(c, depth + 1);
  if (!c.take(')')) c.fail("\",\" or \")\"");
  return true;
}

SelectItem parse_item(Cursor& c, size_t depth) {
  c.skip_ws();
  SelectItem item;
  if (parse_embed(c, item, depth)) {
    c.skip_ws();
    return item;
  }
  // A star must stand alone as an item; "*x" fails here.
  if (c.take('*')) {
    item.kind = SelectItem::Kind::kStar;
    c.skip_ws();
    if (!at_item_end(c)) c.fail("\")\", \",\" or end of input");
    return item;
  }
  item.alias = parse_alias(c);
  item.name = parse_field_name(c);
  item.json_path = skip_json_path(c);
  c.skip_ws();
  if (c.take("::")) {
    size_t start = c.pos();
    while (!c.eof() && c.peek() != ',' && c.peek() != ')') c.advance();
    item.cast = std::string(c.text().substr(start, c.pos() - start));
    if (item.cast->empty()) c.fail("letter or digit");
  }
  if (!at_item_end(c)) c.fail("\"->>\", \"->\", \"::\", \")\", \",\" or end of input");
  return item;
}

std::vector<SelectItem> parse_forest(Cursor& c, size_t depth) {
  std::vector<SelectItem> items;
  for (;;) {
    items.push_back(parse_item(c, depth));
    c.skip_ws();
    if (!c.take(',')) break;
  }
  return items;
}

// `shown` is what the error message quotes (PostgREST quotes the parameter value even
// where it parses a longer text).
template <typename Fn>
auto run(std::string_view what, std::string_view text, Fn&& fn,
         std::optional<std::string_view> shown = std::nullopt) {
  // Measured in bytes, before any parsing.
  if (text.size() > limits::kMaxFilterLength) {
    throw Problem(400, "TQ001", "Query parameter too long",
                  "A " + std::string(what) + " may hold at most " +
                      std::to_string(limits::kMaxFilterLength) + " characters.");
  }
  Cursor c(text);
  try {
    return fn(c);
  } catch (const SyntaxError& e) {
    // The column is computed on the parsed text, while the message quotes shown, so a logic tree
    // can report its position in the operator-and-group text yet quote the value as sent.
    throw parse_problem(std::string(what), std::string(shown.value_or(text)),
                        column_of(text, e.pos), e.details);
  }
}

}  // namespace

std::vector<SelectItem> parse_select(std::string_view text) {
  return run("select parameter", text, [](Cursor& c) {
    auto items = parse_forest(c, 0);
    if (!c.eof()) c.fail("\",\" or end of input");
    return items;
  });
}

Filter parse_filter(std::string column, std::string_view value) {
  return run("filter", value,
             [&](Cursor& c) { return parse_op_expr(c, std::move(column), false); });
}

Condition parse_logic(std::string_view text, std::string_view value) {
  return run(
      "logic tree", text,
      [](Cursor& c) {
        Condition tree = parse_tree(c, 0);
        // A bare leaf such as "a.eq.1" parses, but the parameter must hold an and/or group.
        if (tree.kind == Condition::Kind::kFilter) c.fail("logic operator (and, or)");
        return tree;
      },
      value);
}

std::vector<OrderTerm> parse_order(std::string_view text) {
  return run("order", text, [](Cursor& c) {
    std::vector<OrderTerm> terms;
    for (;;) {
      c.skip_ws();
      OrderTerm term;
      std::string first = parse_field_name(c);
      // "rel(col)" orders by a column of an embedded resource; a plain name orders by the node's
      // own column.
      if (c.take('(')) {
        term.relation = first;
        c.skip_ws();
        term.column = parse_field_name(c);
        if (skip_json_path(c)) c.fail_here("json paths are not supported");
        c.skip_ws();
        if (!c.take(')')) c.fail("\")\"");
      } else {
        term.column = first;
        if (skip_json_path(c)) c.fail_here("json paths are not supported");
      }
      // Direction and nulls placement are each optional and must come in that order; a term
      // without them keeps OrderTerm's defaults.
      if (c.take(".asc")) {
        term.descending = false;
      } else if (c.take(".desc")) {
        term.descending = true;
      }
      if (c.take(".nullsfirst")) {
        term.nulls_first = true;
      } else if (c.take(".nullslast")) {
        term.nulls_first = false;
      }
      c.skip_ws();
      terms.push_back(std::move(term));
      if (c.eof()) break;
      if (!c.take(',')) {
        // A dot here means a modifier that was not recognised, as in "name.up", so the message
        // lists the four modifiers.
        c.fail(c.peek() == '.' ? "\"asc\", \"desc\", \"nullsfirst\" or \"nullslast\""
                               : "delimiter (.), \",\" or end of input");
      }
    }
    return terms;
  });
}

}  // namespace tallo::rest
