// Changing what a store holds: `adjust_stock_reason` (add or remove with a reason),
// `set_stock_qty` (an exact count, recorded as the difference) and an item's collections.
// Every change of quantity writes its movement through the stock ledger.
#include "rpc/stock.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "access/session_token.h"
#include "rpc/errors.h"
#include "rpc/stock_amounts.h"
#include "rpc/stock_ledger.h"
#include "rpc/text.h"

namespace tallo::rpc {
namespace {

using json = nlohmann::json;

// Quantities are held in hundredths, so this caps one adjustment at 1,000,000 units (100,000,000
// hundredths), whichever way it moves stock.
constexpr int64_t kMaxChange = 1'000'000 * int64_t{100};
// An exact count may reach 1,200,000 units, a higher cap than a single adjustment.
constexpr int64_t kMaxCount = 1'200'000 * int64_t{100};
// Applied after duplicate ids are removed, so only distinct collections count toward it.
constexpr size_t kMaxCollections = 500;

// The reasons staff may give by hand, and which way each moves stock (+1 adds, -1
// removes, 0 either); the others are written by sales, refunds and stock takes.
struct Reason {
  std::string_view code;
  std::string_view label;
  int direction;
};
constexpr std::array<Reason, 7> kHandReasons = {{
    {"supplier_intake", "A supplier delivery", 1},
    {"transfer_in", "A transfer in", 1},
    {"correction", "A correction", 0},
    {"damage", "Damaged stock", -1},
    {"shrinkage", "Lost or stolen stock", -1},
    {"return_to_supplier", "A return to the supplier", -1},
    {"transfer_out", "A transfer out", -1},
}};

// Any code not in the list is refused, including "opening_balance", which only `set_stock_qty`
// writes, so a caller cannot record that reason by hand.
const Reason& hand_reason(const std::string& code) {
  for (const auto& r : kHandReasons) {
    if (r.code == code) return r;
  }
  throw Refusal("Choose a reason from the list");
}

// A missing or all-blank note becomes no note; otherwise white space is collapsed and the note
// must be 500 characters or fewer.
std::optional<std::string> note_arg(const Args& a) {
  return optional_text(a.opt_text("p_note"), "Note", 500);
}

// The item, checked to belong to the store whose stock changes.
ProductRef stocked_item(Call& call, const std::string& store_id) {
  // The store is checked before the item is looked up, so a closed, foreign or forbidden location
  // is refused even for a valid item.
  check_work_store(call, store_id);
  ProductRef item = find_product(call, call.args.id("p_product"));
  if (item.store_id != store_id) throw Refusal("That item belongs to another location.");
  return item;
}

// Validates the change, locks and checks stock only for removals, then writes the quantity and its
// movement through `move_stock` and answers the new balance.
Result adjust_stock_reason(Call& call) {
  call.require_permission("stock", "stock_movements");
  const Args& a = call.args;
  const std::string store = a.id("p_store");
  const int64_t delta = a.hundredths("p_delta");
  const Reason& reason = hand_reason(a.text("p_reason"));
  const auto note = note_arg(a);
  // The size is checked, not the signed value, so zero is refused (the minimum is 1) and both
  // directions share one cap: a delta of -250 is checked as 250.
  check_amount(delta < 0 ? -delta : delta, "Quantity", 1, kMaxChange);
  // The product is negative only when the signs disagree, and "correction" (0) allows either sign;
  // for example, "damage" (-1) with +300 gives -300 and is refused as "Damaged stock cannot add
  // stock".
  if (reason.direction * delta < 0) {
    throw Refusal(
        fmt::format("{} cannot {} stock", reason.label, reason.direction > 0 ? "remove" : "add"));
  }
  const ProductRef item = stocked_item(call, store);
  // Additions need no floor. For removals the row is locked before the check, so two removals
  // running at once cannot both pass it; with 150 on hand and a delta of -200, the result is -50
  // and the refusal reads "1.5 left".
  if (delta < 0) {
    const int64_t on_hand = locked_quantity(call, store, item.id);
    if (on_hand + delta < 0) {
      throw Refusal(fmt::format("Not enough stock of {}: {} left", item.name,
                                grouped_amount(std::max<int64_t>(on_hand, 0))));
    }
  }
  // Hand adjustments carry no ref_id, and the balance comes from the same upsert that changed the
  // row.
  const int64_t balance =
      move_stock(call, {store, item.id, std::string(reason.code), note, {}}, delta);
  return json{{"balance_after", amount_json(balance)}};
}

// The first count of an item in a store is its opening balance; later ones correct it.
bool has_movements(Call& call, const std::string& store, const std::string& product) {
  // Only existence matters, so LIMIT 1 stops at the first movement found.
  db::Result r =
      call.conn.query("SELECT 1 FROM stock_movements WHERE store_id = ? AND product_id = ? LIMIT 1",
                      {store, product});
  return !r.rows.empty();
}

// Records an exact count as the difference from what is on hand; the very first count of an item
// in a store is written as "opening_balance" instead of "correction".
Result set_stock_qty(Call& call) {
  call.require_permission("stock", "stock_movements");
  const Args& a = call.args;
  const std::string store = a.id("p_store");
  const int64_t qty = a.hundredths("p_qty");
  const std::string reason = a.opt_text("p_reason").value_or("correction");
  if (reason != "correction") throw Refusal("An exact count is recorded as a correction");
  const auto note = note_arg(a);
  // The minimum is 0, so counting an item down to nothing is allowed.
  check_amount(qty, "Quantity", 0, kMaxCount);
  const ProductRef item = stocked_item(call, store);
  const int64_t on_hand = locked_quantity(call, store, item.id);
  // This check runs after `locked_quantity` has made the stock row; that call writes no movement,
  // so it does not make the count look like a later one.
  const bool opening = !has_movements(call, store, item.id);
  // A count equal to the stock on hand writes nothing, not even an opening balance.
  if (qty == on_hand) return json{{"balance_after", amount_json(qty)}};
  // For example, with 400 on hand and a count of 250, a delta of -150 is recorded.
  move_stock(call, {store, item.id, opening ? "opening_balance" : "correction", note, {}},
             qty - on_hand);
  return json{{"balance_after", amount_json(qty)}};
}

// Replaces an item's whole set of collections with the given list, deleting and inserting only the
// differences; the item only needs to belong to the caller's business.
Result set_product_collections(Call& call) {
  call.require_permission("stock", "product_collections");
  const ProductRef item = find_product(call, call.args.id("p_product"));
  std::vector<std::string> wanted;
  for (const auto& raw : call.args.text_list("p_collections")) {
    if (!access::is_uuid(raw)) throw BadArgument("Argument p_collections must be a list of ids");
    std::string id = raw;
    // Lowercasing makes the same id in a different case count once after `unique`, and the ids are
    // compared as text with the rows read below.
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    wanted.push_back(id);
  }
  // Sorting both allows duplicates to be removed and is required by the `binary_search` and
  // `lower_bound` calls below.
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  if (wanted.size() > kMaxCollections) throw Refusal("An item can be in at most 500 collections");
  // Every wanted collection is checked before any row changes, so a stale list is refused without
  // a partial update.
  for (const auto& id : wanted) {
    db::Result r = call.conn.query("SELECT 1 FROM collections WHERE id = ? AND business_id = ?",
                                   {id, call.business()});
    if (r.rows.empty()) throw Refusal("That collection no longer exists. Refresh and try again.");
  }
  db::Result current = call.conn.query(
      "SELECT collection_id FROM product_collections WHERE product_id = ? AND business_id = ?",
      {item.id, call.business()});
  const std::string now = access::iso_time(call.now_ms);
  // Ids already linked are removed from `wanted`, and links not wanted are deleted; for example,
  // current {a,b} and wanted {b,c} deletes a, keeps b and inserts c.
  for (const auto& row : current.rows) {
    const std::string& id = row.text(0);
    if (std::binary_search(wanted.begin(), wanted.end(), id)) {
      wanted.erase(std::lower_bound(wanted.begin(), wanted.end(), id));
      continue;
    }
    call.conn.query("DELETE FROM product_collections WHERE collection_id = ? AND product_id = ?",
                    {id, item.id});
  }
  for (const auto& id : wanted) {
    call.conn.query(
        "INSERT INTO product_collections (collection_id, product_id, business_id, created_at) "
        "VALUES (?, ?, ?, ?)",
        {id, item.id, call.business(), now});
  }
  return std::nullopt;
}

}  // namespace

// Each entry is a procedure name, its argument names and its handler; `save_product` and
// `low_stock` are declared in stock.h.
std::vector<Procedure> stock_procedures() {
  return {
      {"save_product",
       {"p_store", "p_id", "p_name", "p_sku", "p_category", "p_price", "p_cost", "p_active",
        "p_reorder_point"},
       save_product},
      {"adjust_stock_reason",
       {"p_store", "p_product", "p_delta", "p_reason", "p_note"},
       adjust_stock_reason},
      {"set_stock_qty", {"p_store", "p_product", "p_qty", "p_reason", "p_note"}, set_stock_qty},
      {"set_product_collections", {"p_product", "p_collections"}, set_product_collections},
      {"low_stock", {"p_store"}, low_stock},
  };
}

}  // namespace tallo::rpc
