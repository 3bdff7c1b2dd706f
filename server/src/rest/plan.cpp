/*
 * Turns a parsed ReadRequest into a Plan: a tree of PlanNodes with the requested table at the root
 * and one child per embed. Columns, operators, value types and relationships are checked against
 * the catalogue, and mismatches become Problems with PostgreSQL or PostgREST codes. The select
 * tree is built first, because filters, logic trees, order terms and ranges each name an embed
 * path that must find an existing node. collect_fetch then runs last over the finished tree to fix
 * which columns each node reads and where each output finds its cell.
 */
#include "rest/plan.h"

#include <algorithm>

#include "access/rules.h"
#include "catalogue/wire.h"
#include "rest/problem.h"

namespace tallo::rest {

namespace {

using catalogue::Column;
using catalogue::Table;
using catalogue::Type;

std::string json_key(std::string_view key) {
  std::string out = "\"";
  for (char ch : key) {
    auto u = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (u < 0x20) {
      static const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += ch;
    }
  }
  return out + "\":";
}

// The PostgreSQL type names that appear in error texts; kInteger reads as bigint and kHundredths
// as numeric.
const char* type_name(Type t) {
  switch (t) {
    case Type::kUuid:
      return "uuid";
    case Type::kText:
      return "text";
    case Type::kInteger:
      return "bigint";
    case Type::kHundredths:
      return "numeric";
    case Type::kBoolean:
      return "boolean";
    case Type::kTimestamp:
      return "timestamp with time zone";
    case Type::kDate:
      return "date";
    case Type::kJson:
      return "json";
  }
  return "text";
}

const Column& column_of(const PlanNode& node, const std::string& name) {
  const Column* c = node.table->column(name);
  if (c == nullptr) {
    throw Problem(400, "42703",
                  "column " + std::string(node.table->name) + "." + name + " does not exist");
  }
  return *c;
}

db::Value to_value(const Column& column, const std::string& text) {
  // to_param yields nothing when the text does not fit the column's type; that becomes 22P02,
  // quoting the text.
  auto v = catalogue::to_param(column, text);
  if (!v) {
    throw Problem(400, "22P02",
                  std::string("invalid input syntax for type ") + type_name(column.type) + ": \"" +
                      text + "\"");
  }
  return *v;
}

PlanFilter plan_filter(const PlanNode& node, const Filter& f) {
  PlanFilter out;
  out.column = &column_of(node, f.column);
  out.negated = f.negated;
  out.op = f.op;
  out.is = f.is;
  const Column& col = *out.column;
  switch (f.op) {
    case Op::kIn:
      for (const auto& v : f.list) out.values.push_back(to_value(col, v));
      break;
    case Op::kIs:
      // Only null and not_null apply to any column; true, false and unknown need a boolean column.
      if (f.is != IsValue::kNull && f.is != IsValue::kNotNull && col.type != Type::kBoolean) {
        throw Problem(400, "42804",
                      std::string("argument of IS ") +
                          (f.is == IsValue::kTrue    ? "TRUE"
                           : f.is == IsValue::kFalse ? "FALSE"
                                                     : "UNKNOWN") +
                          " must be type boolean, not type " + type_name(col.type));
      }
      break;
    case Op::kLike:
    case Op::kIlike: {
      if (col.type != Type::kText) {
        throw Problem(404, "42883",
                      std::string("operator does not exist: ") + type_name(col.type) +
                          (f.op == Op::kLike ? " ~~ " : " ~~* ") + "unknown",
                      std::nullopt,
                      "No operator matches the given name and argument types. You might need "
                      "to add explicit type casts.");
      }
      std::string pattern = f.value;
      // The URL form writes * for SQL's % wildcard.
      std::replace(pattern.begin(), pattern.end(), '*', '%');
      size_t backslashes = 0;
      for (auto it = pattern.rbegin(); it != pattern.rend() && *it == '\\'; ++it) ++backslashes;
      // An odd run of trailing backslashes would leave the final one escaping nothing: "a\" is
      // refused, "a\\" is allowed.
      if (backslashes % 2 == 1) {
        throw Problem(400, "22025", "LIKE pattern must not end with escape character");
      }
      // The pattern stays text and is not converted through to_value.
      out.values.emplace_back(std::move(pattern));
      break;
    }
    default:
      // The remaining comparison operators are refused on json columns; on other columns the value
      // is converted to the column's type.
      if (col.type == Type::kJson) {
        throw Problem(404, "42883", "operator does not exist: json = unknown");
      }
      out.values.push_back(to_value(col, f.value));
  }
  return out;
}

// Mirrors the logic tree: each leaf is checked like a plain filter against the same node, and
// groups keep their kind and negation.
PlanCondition plan_condition(const PlanNode& node, const Condition& c) {
  PlanCondition out;
  out.kind = c.kind;
  out.negated = c.negated;
  if (c.kind == Condition::Kind::kFilter) {
    out.filter = plan_filter(node, c.filter);
  } else {
    for (const auto& child : c.children) out.children.push_back(plan_condition(node, child));
  }
  return out;
}

std::string cardinality(const catalogue::Relationship& r) {
  return r.to_many ? "one-to-many" : "many-to-one";
}

// PostgREST's texts for a missing or ambiguous relationship.
catalogue::Relationship resolve_relationship(const Table& from, const SelectItem& item) {
  // An unknown table name yields no relationships, so it fails below as "no relationship" and not
  // as a missing table.
  const Table* to = catalogue::find_table(item.name);
  std::vector<catalogue::Relationship> found;
  if (to != nullptr) found = catalogue::relationships(from, *to);
  if (item.hint) {
    std::vector<catalogue::Relationship> hinted;
    for (const auto& r : found) {
      // The hint is matched on the table that holds the foreign key: the target of a to-many
      // relationship, the source of a many-to-one.
      const Table& owner = r.to_many ? *r.to : *r.from;
      if (r.fk->constraint_name(owner.name) == *item.hint || r.fk->column == *item.hint) {
        hinted.push_back(r);
      }
    }
    found = std::move(hinted);
  }
  std::string pair = "'" + std::string(from.name) + "' and '" + item.name + "'";
  if (found.empty()) {
    std::string details = "Searched for a foreign key relationship between " + pair +
                          (item.hint ? " using the hint '" + *item.hint + "'" : "") +
                          " in the schema 'public', but no matches were found.";
    throw Problem(400, "PGRST200",
                  "Could not find a relationship between " + pair + " in the schema cache",
                  details);
  }
  // Several matches give status 300 with a JSON details array and a hint listing each
  // "name!constraint" choice that would pick one.
  if (found.size() > 1) {
    std::string details = "[";
    std::string options;
    for (size_t i = 0; i < found.size(); ++i) {
      const auto& r = found[i];
      const Table& owner = r.to_many ? *r.to : *r.from;
      const Table& target = r.to_many ? *r.from : *r.to;
      std::string name = r.fk->constraint_name(owner.name);
      details += std::string(i ? "," : "") + "{\"cardinality\":\"" + cardinality(r) +
                 "\",\"embedding\":\"" + std::string(from.name) + " with " + item.name +
                 "\",\"relationship\":\"" + name + " using " + std::string(owner.name) + "(" +
                 std::string(r.fk->column) + ") and " + std::string(target.name) + "(" +
                 std::string(r.fk->ref_column) + ")\"}";
      options += std::string(i ? ", " : "") + "'" + item.name + "!" + name + "'";
    }
    Problem p(300, "PGRST201",
              "Could not embed because more than one relationship was found for " + pair,
              std::nullopt,
              "Try changing '" + item.name + "' to one of the following: " + options +
                  ". Find the desired relationship in the 'details' key.");
    p.details_json = details + "]";
    throw p;
  }
  return found.front();
}

// Builds the select tree depth first. Ids come from one counter, so a node always gets a lower id
// than every node beneath it.
class Planner {
 public:
  explicit Planner(const access::Context& ctx) : ctx_(ctx) {}

  void build(PlanNode& node, const std::vector<SelectItem>& items) {
    node.id = next_id_++;
    for (const auto& item : items) {
      switch (item.kind) {
        case SelectItem::Kind::kStar:
          // A star adds every catalogue column of the table, in catalogue order, under its own
          // name.
          for (const auto& c : node.table->columns) node.outputs.push_back({json_key(c.name), &c});
          break;
        case SelectItem::Kind::kColumn: {
          if (item.cast || item.json_path) {
            throw Problem(400, "PGRST100",
                          "\"failed to parse select parameter\" (casts and json paths are not "
                          "supported)");
          }
          const Column& c = column_of(node, item.name);
          // An alias renames the output key only; the column is still looked up by its name.
          node.outputs.push_back({json_key(item.alias.value_or(item.name)), &c});
          break;
        }
        case SelectItem::Kind::kSpread:
          throw Problem(400, "PGRST100",
                        "\"failed to parse select parameter\" (spread embeds are not supported)");
        case SelectItem::Kind::kEmbed:
          add_embed(node, item);
          break;
      }
    }
  }

  const access::Context& ctx_;
  int next_id_ = 0;

 private:
  void add_embed(PlanNode& parent, const SelectItem& item) {
    auto rel = resolve_relationship(*parent.table, item);
    auto child = std::make_unique<PlanNode>();
    child->table = rel.to;
    child->name = item.alias.value_or(item.name);
    // The embed is still planned when its rows are not visible; visible records the difference.
    child->visible = access::visibility(ctx_, rel.to->name) == access::Visibility::kRows;
    // A key that is also the whole primary key of the referencing table makes the
    // relationship one-to-one: PostgREST embeds an object, not an array.
    const auto& pk = rel.to->primary_key;
    // With a single-column primary key equal to the foreign key column, there is at most one child
    // row per parent row.
    bool unique_key = pk.size() == 1 && pk.front() == rel.fk->column;
    child->to_many = rel.to_many && !unique_key;
    child->inner = item.inner;
    // Pairs the join keys. For one-to-many the parent holds the referenced column and the child
    // the foreign key; for many-to-one the parent holds the foreign key and the child the
    // referenced column.
    if (rel.to_many) {
      child->parent_key = parent.table->column(rel.fk->ref_column);
      child->child_key = rel.to->column(rel.fk->column);
    } else {
      child->parent_key = parent.table->column(rel.fk->column);
      child->child_key = rel.to->column(rel.fk->ref_column);
    }
    build(*child, item.children);
    // An embed with empty parentheses gets a node, so filters and inner joins can still name it,
    // but adds no output key.
    if (!item.children.empty())
      parent.outputs.push_back({json_key(child->name), nullptr, child.get()});
    parent.children.push_back(std::move(child));
  }
};

PlanNode& find_node(PlanNode& root, const EmbedPath& path) {
  PlanNode* node = &root;
  for (const auto& name : path) {
    PlanNode* next = nullptr;
    for (auto& child : node->children) {
      // Path steps match node names, which are the alias when one was given, and the first child
      // with that name is taken.
      if (child->name == name) {
        next = child.get();
        break;
      }
    }
    if (next == nullptr) {
      throw Problem(400, "PGRST108", "'" + name + "' is not an embedded resource in this request",
                    std::nullopt,
                    "Verify that '" + name + "' is included in the 'select' query parameter.");
    }
    node = next;
  }
  return *node;
}

void add_fetch(PlanNode& node, const Column* c) {
  // Keeps fetch free of duplicates, so a column both output and used as a key is read once; a null
  // key is skipped.
  if (c != nullptr && std::find(node.fetch.begin(), node.fetch.end(), c) == node.fetch.end()) {
    node.fetch.push_back(c);
  }
}

void collect_fetch(PlanNode& node) {
  // Fetch order is the output columns, then this node's own join key, then each child's parent
  // key. With outputs id and name, child_key customer_id and a child keyed on id, fetch is [id,
  // name, customer_id] and that child's parent_cell is 0.
  for (const auto& out : node.outputs) add_fetch(node, out.column);
  add_fetch(node, node.child_key);
  for (auto& child : node.children) add_fetch(node, child->parent_key);
  for (auto& out : node.outputs) {
    // Embed outputs carry no column and keep no cell.
    if (out.column != nullptr) out.cell = node.fetch_index(out.column);
  }
  if (node.child_key != nullptr) node.child_cell = node.fetch_index(node.child_key);
  for (auto& child : node.children) {
    child->parent_cell = node.fetch_index(child->parent_key);
    collect_fetch(*child);
  }
}

}  // namespace

size_t PlanNode::fetch_index(const catalogue::Column* c) const {
  // Returns fetch.size() when the column is absent.
  return static_cast<size_t>(std::find(fetch.begin(), fetch.end(), c) - fetch.begin());
}

Plan plan_read(const ReadRequest& req, const access::Context& ctx) {
  const Table* table = catalogue::find_table(req.table);
  if (table == nullptr) {
    throw Problem(404, "PGRST205",
                  "Could not find the table 'public." + req.table + "' in the schema cache");
  }
  // The checks come in a fixed order: a missing table gives 404, then a caller with no user id
  // gives 401, then a locked table gives 400, before any parameter is examined.
  if (ctx.user_id.empty()) {
    throw Problem(401, "42501", "permission denied for table " + req.table);
  }
  auto vis = access::visibility(ctx, table->name);
  if (vis == access::Visibility::kLocked) throw Problem(400, "P0001", access::kLockedMessage);

  Plan plan;
  // Empty when the context names no business.
  plan.business_id = ctx.business_id.value_or("");
  plan.head = req.head;
  plan.count = req.count == CountKind::kExact;
  plan.single = req.single;
  plan.root.table = table;
  plan.root.name = std::string(table->name);
  plan.root.visible = vis == access::Visibility::kRows;

  Planner planner(ctx);
  // Must come before the loops below, since find_node only finds embeds the select built.
  planner.build(plan.root, req.query.select);

  const auto& q = req.query;
  for (const auto& [path, filter] : q.filters) {
    PlanNode& node = find_node(plan.root, path);
    PlanCondition c;
    // A plain filter becomes a one-leaf condition, added alongside the node's logic trees.
    c.filter = plan_filter(node, filter);
    node.where.push_back(std::move(c));
  }
  for (const auto& [path, tree] : q.logic) {
    PlanNode& node = find_node(plan.root, path);
    node.where.push_back(plan_condition(node, tree));
  }
  for (const auto& [path, terms] : q.order) {
    PlanNode& node = find_node(plan.root, path);
    for (const auto& term : terms) {
      PlanOrder o;
      o.descending = term.descending;
      o.nulls_first = term.nulls_first;
      if (term.relation) {
        // The relation is looked up one level under the node the order belongs to.
        PlanNode& rel = find_node(node, {*term.relation});
        // Ordering needs one related value per parent row, so only many-to-one or one-to-one
        // embeds qualify.
        if (rel.to_many) {
          throw Problem(400, "PGRST118",
                        "A related order on '" + *term.relation + "' is not possible",
                        "'" + node.name + "' and '" + *term.relation +
                            "' do not form a many-to-one or one-to-one relationship");
        }
        o.relation = &rel;
        o.column = &column_of(rel, term.column);
      } else {
        o.column = &column_of(node, term.column);
      }
      node.order.push_back(o);
    }
  }
  // When several ranges name the same path, the last one wins.
  for (const auto& [path, range] : q.ranges) find_node(plan.root, path).range = range;
  // Runs last, because it needs the complete tree of outputs and join keys.
  collect_fetch(plan.root);
  return plan;
}

}  // namespace tallo::rest
