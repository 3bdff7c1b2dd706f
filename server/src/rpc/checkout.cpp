// `checkout_ref`: a cart becomes a recorded sale, in one transaction. The till's figures
// are only estimates: prices, collection discounts, the discount cap, tax and payments
// are all worked out again here. Each client reference is recorded once per business,
// so a till that lost the answer can send the same sale again.
#include <algorithm>

#include "access/session_token.h"
#include "db/counters.h"
#include "rpc/call.h"
#include "rpc/checkout_pin.h"
#include "rpc/errors.h"
#include "rpc/sale_lines.h"
#include "rpc/sale_request.h"
#include "rpc/sale_write.h"
#include "rpc/stock_amounts.h"

namespace tallo::rpc {
namespace {

using json = nlohmann::json;

json result_of(const std::string& id, int64_t number, const std::string& status, int64_t total,
               int64_t tax) {
  return json{{"id", id},
              {"number", number},
              {"status", status},
              {"total", amount_json(total)},
              {"tax", amount_json(tax)}};
}

// Locks the business's sale counter for the rest of the transaction without moving it.
// Every checkout of the business queues here first, so two sends of one reference cannot
// both miss each other's sale, and a replay that writes nothing leaves no gap.
void hold_sale_numbers(db::Connection& conn, const std::string& business_id) {
  conn.query(
      "INSERT INTO business_counters (business_id, name, value) VALUES (?, 'sales', 0) "
      "ON CONFLICT (business_id, name) DO UPDATE SET value = business_counters.value",
      {business_id});
}

// The answer the first call gave, rebuilt from the row: what happened to the sale since
// (approval, layby payments, refunds) does not change it.
std::optional<json> earlier_result(db::Connection& conn, const std::string& business_id,
                                   const SaleRequest& req) {
  db::Result r = conn.query(
      "SELECT id, number, status, total, tax, request_digest, kind, approved_by FROM sales "
      "WHERE business_id = ? AND client_ref = ?",
      {business_id, req.client_ref});
  if (r.rows.empty()) return std::nullopt;
  const db::Row& row = r.rows[0];
  if (row.opt_text(5).value_or("") != req.digest()) {
    throw Refusal(
        "This sale was already recorded with different items or payments. Start a new sale.");
  }
  const std::string id = row.text(0);
  const std::string status = row.text(2);
  const int64_t total = row.integer(3);
  std::string first = "completed";
  if (!row.is_null(7) || status == "pending_approval" || status == "rejected") {
    first = "pending_approval";
  } else if (row.text(6) == "layby") {
    db::Result dep = conn.query(
        "SELECT CAST(COALESCE(SUM(amount), 0) AS BIGINT) FROM payments "
        "WHERE sale_id = ? AND kind = 'deposit'",
        {id});
    first = dep.rows.at(0).integer(0) >= total ? "layby_completed" : "layby_open";
  }
  return result_of(id, row.integer(1), first, total, row.integer(4));
}

struct Store {
  bool approval;
  int64_t tax_rate;
  bool tax_inclusive;
  std::vector<std::string> methods;  // accepted besides cash
};

Store load_store(Call& call, const SaleRequest& req, bool replayed) {
  db::Result r = call.conn.query(
      "SELECT store_type, tax_rate, tax_inclusive, archived_at FROM stores "
      "WHERE id = ? AND business_id = ?",
      {req.store_id, call.business()});
  if (r.rows.empty() || (!r.rows[0].is_null(3) && !replayed)) {
    throw Refusal("That location is not open in this business.");
  }
  if (call.ctx.store_id && *call.ctx.store_id != req.store_id && !call.ctx.owner) {
    throw Refusal("You can only sell at the location you work at.");
  }
  Store s{r.rows[0].text(0) == "approval", r.rows[0].integer(1), r.rows[0].boolean(2), {}};
  for (const auto& m :
       call.conn.query("SELECT code FROM store_payment_methods WHERE store_id = ?", {req.store_id})
           .rows) {
    s.methods.push_back(m.text(0));
  }
  return s;
}

void check_methods(const Store& store, const std::vector<sale::Tender>& tenders) {
  for (const auto& t : tenders) {
    if (t.method != "cash" &&
        std::find(store.methods.begin(), store.methods.end(), t.method) == store.methods.end()) {
      throw Refusal("This location does not take " + t.method + " payments.");
    }
  }
}

std::string method_of(const SaleRequest& req) {
  std::vector<std::string> used;
  for (const auto& t : req.tenders) {
    if (std::find(used.begin(), used.end(), t.method) == used.end()) used.push_back(t.method);
  }
  if (used.size() > 1) return "split";
  if (used.size() == 1) return used[0];
  return req.method == "split" ? "cash" : req.method;
}

Result checkout_ref(Call& call) {
  call.require_permission("sell", "sales");
  const std::string& business_id = call.business();
  const SaleRequest req = read_sale_request(call.args);
  hold_sale_numbers(call.conn, business_id);
  if (auto earlier = earlier_result(call.conn, business_id, req)) return *earlier;

  const bool replayed = req.occurred_at.has_value();
  const Store store = load_store(call, req, replayed);
  const std::vector<PricedLine> lines = price_lines(call.conn, business_id, req, replayed);
  std::vector<sale::LineFigures> figures;
  int64_t gross = 0;
  int64_t discount = 0;
  for (const auto& l : lines) {
    figures.push_back({l.gross, l.discount});
    gross += l.gross;
    discount += l.discount;
  }
  if (gross > 900'000'000'000'000) throw Refusal("This sale is too large to record.");
  const sale::TaxFigures taxed =
      sale::tax_on(gross - discount, store.tax_rate, store.tax_inclusive);
  if (!call.ctx.can("approvals") && sale::needs_approval_pin(figures)) {
    check_override_pin(call, req.override_pin);
  }

  SaleRecord s;
  s.id = access::new_uuid();
  s.business_id = business_id;
  s.store_id = req.store_id;
  s.client_ref = req.client_ref;
  s.digest = req.digest();
  s.kind = req.kind == sale::Kind::kLayby ? "layby" : "sale";
  s.total = taxed.total;
  s.tax = taxed.tax;
  s.tax_rate = store.tax_rate;
  s.tax_inclusive = store.tax_inclusive;
  s.discount = discount;
  s.method = method_of(req);
  s.customer_name = req.customer_name;
  s.customer_phone = req.customer_phone;
  s.note = req.note;
  s.recorded_at = access::iso_time(call.now_ms);
  // A till's clock ahead of the server's cannot date a sale in the future.
  s.created_at = replayed ? std::min(*req.occurred_at, s.recorded_at) : s.recorded_at;
  s.staff_id = *call.ctx.staff_id;

  // An invoice of an approval store waits for its approver: no payment, no stock.
  if (store.approval) {
    s.status = "pending_approval";
    s.number = db::next_number(call.conn, business_id, "sales");
    insert_sale(call.conn, s, lines);
    return result_of(s.id, s.number, s.status, s.total, s.tax);
  }

  if (req.kind == sale::Kind::kLayby && !req.customer_name) {
    throw Refusal("Customer name is required for a layby.");
  }
  if (!replayed) check_methods(store, req.tenders);
  if (auto problem = sale::tender_problem(req.kind, req.tenders, s.total, replayed)) {
    throw Refusal(*problem);
  }
  const sale::Settlement settled = sale::settle(req.tenders, s.total);
  s.paid = settled.paid;
  if (req.kind == sale::Kind::kLayby) {
    s.status = s.paid >= s.total ? "layby_completed" : "layby_open";
  } else {
    s.status = "completed";
  }

  s.number = db::next_number(call.conn, business_id, "sales");
  insert_sale(call.conn, s, lines);
  take_stock(call.conn, s, lines, replayed);
  if (s.status == "completed" || s.paid > 0) {
    const std::string shift = open_shift_for_sale(call.conn, s);
    insert_payments(call.conn, s, req.tenders, settled,
                    req.kind == sale::Kind::kLayby ? "deposit" : "sale", shift);
  }
  return result_of(s.id, s.number, s.status, s.total, s.tax);
}

std::vector<std::string_view> checkout_params() {
  const auto& names = sale_request_params();
  return {names.begin(), names.end()};
}

}  // namespace

std::vector<Procedure> checkout_procedures() {
  return {
      {"checkout_ref", checkout_params(), checkout_ref},
  };
}

}  // namespace tallo::rpc
