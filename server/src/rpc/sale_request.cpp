/*
 * Turns the checkout arguments into a SaleRequest before any database work. Malformed shapes throw
 * BadArgument, and values out of bounds throw Refusal. Items are read before discounts because
 * each discount must name an item already in the sale. A missing tender list falls back to one
 * tender of the named method. digest folds the recorded fields into compact JSON and hashes it, so
 * a resent identical request gives the same digest.
 */
#include "rpc/sale_request.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "access/session_token.h"
#include "auth/tokens.h"
#include "catalogue/wire.h"
#include "rpc/errors.h"
#include "rpc/payment_methods.h"
#include "rpc/text.h"

namespace tallo::rpc {
namespace {

using json = nlohmann::json;

constexpr size_t kMaxLines = 500;
constexpr int64_t kMaxQty = 99'999'900;  // 999,999 units
constexpr double kMaxMoney = 9.0e13;     // whole units; keeps every sum inside int64 cents

// Money from the till is a plain number that may carry float noise or more places (a
// total with added tax, say): it is rounded to the cent the way the till rounds.
int64_t money(const json& v, const std::string& what) {
  double d = NAN;
  if (v.is_number()) {
    d = v.get<double>();
  } else if (v.is_string()) {
    // A string is read as exact hundredths. If that fails, d stays NaN and the check below refuses
    // it, as it does any other type.
    if (auto exact = catalogue::parse_hundredths(v.get<std::string>())) return *exact;
  }
  if (!std::isfinite(d) || std::fabs(d) > kMaxMoney) {
    throw BadArgument(what + " must be an amount of money");
  }
  // Rounds half away from zero on the magnitude: 12.5 gives 1250 and -0.125 gives -13. The factor
  // just above 1 lifts a product that float error left a hair under a half cent.
  const double cents = std::floor(std::fabs(d) * 100.0 * (1.0 + 0x1p-52) + 0.5);
  return static_cast<int64_t>(d < 0 ? -cents : cents);
}

std::string product_id(const json& v, const char* what) {
  if (!v.is_string() || !access::is_uuid(v.get<std::string>())) {
    throw BadArgument(std::string(what) + " needs a product_id");
  }
  std::string id = v.get<std::string>();
  // Lowercased so that one id written in either case is the same item for the duplicate check, the
  // discount match and the queries.
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
  return id;
}

const json& list(const Args& args, const std::string& name) {
  // A missing argument reads as an empty list, and the static keeps the returned reference valid.
  static const json empty = json::array();
  if (!args.has(name)) return empty;
  const json& v = args.raw().at(name);
  if (!v.is_array()) throw BadArgument("Argument " + name + " must be a list");
  return v;
}

std::vector<SaleLine> read_items(const Args& args) {
  const json& items = list(args, "p_items");
  if (items.empty()) throw Refusal("Add at least one item to the sale.");
  if (items.size() > kMaxLines) throw Refusal("A sale can have at most 500 lines.");
  std::vector<SaleLine> out;
  std::set<std::string> seen;
  for (const auto& item : items) {
    if (!item.is_object()) throw BadArgument("Each item must be {product_id, qty}");
    SaleLine line{product_id(item.value("product_id", json()), "Each item"), 0};
    Args fields(item);
    if (!fields.has("qty")) throw BadArgument("Each item needs a qty");
    // qty is read in hundredths, so 1.5 units is 150.
    line.qty = fields.hundredths("qty");
    if (line.qty <= 0 || line.qty > kMaxQty) {
      throw Refusal("Quantities must be above 0 and at most 999,999.");
    }
    // A repeated product is refused rather than merged, so each product has one line and at most
    // one discount key.
    if (!seen.insert(line.product_id).second) {
      throw Refusal("An item appears twice in this sale. Change its quantity instead.");
    }
    out.push_back(std::move(line));
  }
  return out;
}

std::string method_code(const json& v) {
  if (v.is_string()) {
    const std::string code = v.get<std::string>();
    if (std::find(kPaymentMethodCodes.begin(), kPaymentMethodCodes.end(), code) !=
        kPaymentMethodCodes.end()) {
      return code;
    }
    // The echoed code is cut to 40 characters.
    throw Refusal("Unknown payment method: " + code.substr(0, 40));
  }
  throw BadArgument("Each payment needs a method");
}

std::vector<sale::Tender> read_tenders(const Args& args) {
  std::vector<sale::Tender> out;
  for (const auto& t : list(args, "p_tenders")) {
    if (!t.is_object()) throw BadArgument("Each payment must be {method, amount}");
    sale::Tender tender{method_code(t.value("method", json())), 0};
    // Amounts of 0 or below pass here, and tender_problem refuses them.
    tender.amount = money(t.value("amount", json()), "Each payment amount");
    out.push_back(std::move(tender));
  }
  // Checked only after the whole list is read, so a bad entry in a long list reports its own
  // problem first.
  if (out.size() > 20) throw Refusal("A sale can be paid in at most 20 parts.");
  return out;
}

std::map<std::string, int64_t> read_discounts(const Args& args,
                                              const std::vector<SaleLine>& items) {
  std::map<std::string, int64_t> out;
  for (const auto& d : list(args, "p_discounts")) {
    if (!d.is_object()) throw BadArgument("Each discount must be {product_id, amount}");
    const std::string id = product_id(d.value("product_id", json()), "Each discount");
    const int64_t amount = money(d.value("amount", json()), "Each discount amount");
    if (amount < 0) throw Refusal("Discounts cannot be below 0.");
    if (std::none_of(items.begin(), items.end(),
                     [&](const SaleLine& l) { return l.product_id == id; })) {
      throw Refusal("A discount was given for an item that is not in this sale.");
    }
    // Zero discounts are dropped, so the map holds only amounts above 0. A later positive entry
    // for the same product replaces an earlier one.
    if (amount > 0) out[id] = amount;
  }
  return out;
}

}  // namespace

SaleRequest read_sale_request(const Args& args) {
  SaleRequest r;
  r.client_ref = args.id("p_client_ref");
  if (auto at = args.opt_text("p_occurred_at")) {
    r.occurred_at = catalogue::parse_timestamp(*at);
    if (!r.occurred_at) throw BadArgument("Argument p_occurred_at must be a time");
  }
  r.store_id = args.id("p_store");
  const std::string kind = args.text("p_kind");
  if (kind != "sale" && kind != "layby") throw Refusal("A sale is either a sale or a layby.");
  r.kind = kind == "layby" ? sale::Kind::kLayby : sale::Kind::kSale;
  r.items = read_items(args);
  // An absent p_payment reads as 0, which adds no fallback tender below.
  r.payment = args.has("p_payment") ? money(args.raw().at("p_payment"), "p_payment") : 0;
  if (r.payment < 0) throw Refusal("The payment cannot be below 0.");
  r.method = args.opt_text("p_method").value_or("cash");
  // "split" skips the code check, and every other method must be a known code.
  if (r.method != "split") r.method = method_code(json(r.method));
  r.customer_name = optional_text(args.opt_text("p_customer_name"), "Customer name", 120);
  r.customer_phone = optional_text(args.opt_text("p_customer_phone"), "Phone", 32);
  r.note = optional_text(args.opt_text("p_note"), "Note", 500);
  r.tenders = read_tenders(args);
  // A caller that names one method and an amount, without a list, paid with that.
  if (r.tenders.empty() && r.payment > 0) {
    if (r.method == "split") throw Refusal("A split payment needs its payments listed.");
    r.tenders.push_back({r.method, r.payment});
  }
  r.discounts = read_discounts(args, r.items);
  r.override_pin = args.opt_text("p_override_pin");
  // An empty PIN counts as no PIN.
  if (r.override_pin && r.override_pin->empty()) r.override_pin.reset();
  return r;
}

std::string SaleRequest::digest() const {
  json items_json = json::array();
  // Items keep cart order, so the same lines in a different order give a different digest.
  for (const auto& l : items) items_json.push_back({l.product_id, l.qty});
  json tenders_json = json::array();
  for (const auto& t : tenders) tenders_json.push_back({t.method, t.amount});
  // The map's keys are sorted, so the order of discounts in the request does not change the
  // digest.
  const json canonical = {
      {"store", store_id},
      {"kind", kind == sale::Kind::kLayby ? "layby" : "sale"},
      {"items", items_json},
      {"payment", payment},
      {"method", method},
      {"name", customer_name ? json(*customer_name) : json()},
      {"phone", customer_phone ? json(*customer_phone) : json()},
      {"note", note ? json(*note) : json()},
      {"tenders", tenders_json},
      {"discounts", discounts},
  };
  // A compact dump in which invalid UTF-8 is replaced instead of throwing, so any text can be
  // hashed.
  return auth::sha256_hex(canonical.dump(-1, ' ', false, json::error_handler_t::replace));
}

const std::vector<std::string_view>& sale_request_params() {
  static const std::vector<std::string_view> names = {
      "p_client_ref", "p_occurred_at", "p_store",         "p_kind",           "p_items",
      "p_payment",    "p_method",      "p_customer_name", "p_customer_phone", "p_note",
      "p_tenders",    "p_discounts",   "p_override_pin"};
  return names;
}

}  // namespace tallo::rpc
