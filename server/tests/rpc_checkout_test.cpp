// The arithmetic of a sale in cents: collection prices, tax included and added, the 10 %
// discount cap, and how tenders settle a total with change out of cash only.
#include <gtest/gtest.h>

#include "rpc/errors.h"
#include "rpc/sale_math.h"
#include "rpc/sale_request.h"

namespace tallo::rpc::sale {
namespace {

// Discount rates are in hundredths of a percent, so 2500 is 25 %. line_amount takes the quantity
// in hundredths and the price in cents: 250 × 333 / 100 = 832.5, which rounds up to 833. In the
// last check, the raw product 99,999,900 × 900,000,000,000 is about 9×10^19, beyond int64, while
// the result fits, so line_amount cannot form that product directly.
TEST(SaleMath, PricesAndLinesRoundHalfUp) {
  EXPECT_EQ(discounted_price(20000, 2500), 15000);  // 200 less 25 %
  EXPECT_EQ(discounted_price(999, 3333), 666);      // 6.6600333 -> 6.66
  EXPECT_EQ(discounted_price(1, 5000), 1);          // half a cent goes up
  EXPECT_EQ(discounted_price(500, 12000), 0);       // never below nothing
  EXPECT_EQ(line_amount(250, 333), 833);            // 2.5 × 3.33 = 8.325
  EXPECT_EQ(line_amount(99'999'900, 900'000'000'000), 900'000'000'000 * 999'999);
}

// A rate of 1650 is 16.5 %. With tax included, the tax is taken out of the net: 116500 × 1650 /
// 11650 = 16500, and the total stays 116500. With tax added, 100000 gains 16500. Both directions
// round half up to the cent.
TEST(SaleMath, TaxIncludedAndAdded) {
  struct Case {
    int64_t net, rate;
    bool inclusive;
    int64_t tax, total;
  };
  for (const Case& c : std::vector<Case>{
           {116500, 1650, true, 16500, 116500},
           {100000, 1650, false, 16500, 116500},
           {10, 1650, false, 2, 12},  // 0.0165 -> 0.02
           {3, 1650, true, 0, 3},     // 0.00425 -> 0.00
           {1000, 0, false, 0, 1000},
           {0, 1650, false, 0, 0},
       }) {
    SCOPED_TRACE(std::to_string(c.net) + (c.inclusive ? " incl" : " added"));
    // Each case checks the tax and the total separately, because for added tax the total is net
    // plus tax.
    const TaxFigures t = tax_on(c.net, c.rate, c.inclusive);
    EXPECT_EQ(t.tax, c.tax);
    EXPECT_EQ(t.total, c.total);
  }
}

// Each line is a pair of price and discount in cents, and the cap is 10 % of the price. The PIN is
// needed when any line, or the cart as a whole, goes over its cap.
TEST(SaleMath, DiscountCap) {
  EXPECT_FALSE(needs_approval_pin({{10000, 1000}}));  // 10.00 off 100.00 is at the cap
  EXPECT_TRUE(needs_approval_pin({{10000, 1001}}));
  EXPECT_FALSE(needs_approval_pin({{10000, 0}}));
  // One line past its own cap, the cart well under: still needs the PIN.
  EXPECT_TRUE(needs_approval_pin({{1000, 110}, {100000, 0}}));
  // Each line at its own rounded cap (0.01 off 0.05), the cart past its own (0.02 off 0.10).
  EXPECT_TRUE(needs_approval_pin({{5, 1}, {5, 1}}));
  // 10 % of 5 cents is 0.5, which rounds up to 1.
  EXPECT_EQ(cap_limit(5), 1);
}

// Tenders are applied so that non-cash amounts count first, whatever their place in the list, and
// cash covers what remains. counted holds the amount applied from each tender, in list order. Only
// cash over the total becomes change. In "two mobile" the 500 excess on mpamba is simply not
// counted. Paying less than the total, as a layby deposit, gives no change.
TEST(SaleMath, SettlementGivesChangeOnlyFromCash) {
  struct Case {
    const char* name;
    std::vector<Tender> tenders;
    int64_t total;
    std::vector<int64_t> counted;
    int64_t paid, change;
  };
  for (const Case& c : std::vector<Case>{
           {"cash over", {{"cash", 2000}}, 1500, {1500}, 1500, 500},
           {"airtel and cash",
            {{"airtel_money", 1000}, {"cash", 1000}},
            1500,
            {1000, 500},
            1500,
            500},
           {"two mobile", {{"airtel_money", 1000}, {"mpamba", 1000}}, 1500, {1000, 500}, 1500, 0},
           {"cash first in the list",
            {{"cash", 1000}, {"fdh", 1000}},
            1500,
            {500, 1000},
            1500,
            500},
           {"layby deposit", {{"cash", 400}}, 1000, {400}, 400, 0},
           {"nothing", {}, 1000, {}, 0, 0},
       }) {
    SCOPED_TRACE(c.name);
    const Settlement s = settle(c.tenders, c.total);
    EXPECT_EQ(s.counted, c.counted);
    EXPECT_EQ(s.paid, c.paid);
    EXPECT_EQ(s.change, c.change);
  }
}

// Amounts are in cents, and messages show them through money_text. With the last argument true,
// the same short cash is accepted. A single cash tender may be more than twice the total, since
// the excess is change, but a split may not: 150000 + 150001 exceeds 300000. A layby may have no
// tenders at all, but its deposit may not exceed the total.
TEST(SaleMath, TenderProblems) {
  const std::vector<Tender> short_cash = {{"cash", 149900}};
  EXPECT_EQ(tender_problem(Kind::kSale, short_cash, 150000, false),
            "Payment of 1,499 does not cover the total of 1,500.");
  EXPECT_EQ(tender_problem(Kind::kSale, short_cash, 150000, true), std::nullopt);
  EXPECT_EQ(tender_problem(Kind::kSale, {{"cash", 300001}}, 150000, false), std::nullopt);
  EXPECT_EQ(tender_problem(Kind::kSale, {{"cash", 150000}, {"mpamba", 150001}}, 150000, false),
            "A split payment cannot add up to more than twice the total.");
  EXPECT_EQ(tender_problem(Kind::kSale, {{"cash", 0}}, 0, false), "Each payment must be above 0.");
  EXPECT_EQ(tender_problem(Kind::kLayby, {}, 150000, false), std::nullopt);
  EXPECT_EQ(tender_problem(Kind::kLayby, {{"cash", 150001}}, 150000, false),
            "A layby deposit cannot be more than the total.");
}

// Converts cents to text with thousands separators. Whole amounts drop the cents, others keep two
// decimals, and a negative sign leads.
TEST(SaleMath, MoneyText) {
  EXPECT_EQ(money_text(150000), "1,500");
  EXPECT_EQ(money_text(123456789), "1,234,567.89");
  EXPECT_EQ(money_text(5), "0.05");
  EXPECT_EQ(money_text(-1250), "-12.50");
}

// Valid sale arguments as a till might send them: an upper-case client ref, a payment with more
// than two decimals, and a tender amount given as a string.
nlohmann::json sale_args() {
  return {{"p_client_ref", "5B0C2D7A-1E4F-4A6B-9C8D-0E1F2A3B4C5D"},
          {"p_store", "0b0c2d7a-1e4f-4a6b-9c8d-0e1f2a3b4c5d"},
          {"p_kind", "sale"},
          {"p_items", {{{"product_id", "1b0c2d7a-1e4f-4a6b-9c8d-0e1f2a3b4c5d"}, {"qty", 2}}}},
          {"p_payment", 11.66165},
          {"p_method", "cash"},
          {"p_tenders", {{{"method", "cash"}, {"amount", "20"}}}}};
}

// The client ref is lowered. The payment 11.66165 is read as 1166 cents, qty 2 as 200 hundredths,
// and the string "20" as 2000 cents. The digest ignores p_occurred_at and the JSON form of an
// amount, so a resend with 20.0 matches. A different quantity changes it.
TEST(SaleRequest, ReadsTheTillsNumbersAndKeepsTheDigestAcrossResends) {
  const SaleRequest first = read_sale_request(Args(sale_args()));
  EXPECT_EQ(first.client_ref, "5b0c2d7a-1e4f-4a6b-9c8d-0e1f2a3b4c5d");
  EXPECT_EQ(first.payment, 1166);  // an unrounded total with added tax
  EXPECT_EQ(first.items.at(0).qty, 200);
  EXPECT_EQ(first.tenders.at(0).amount, 2000);

  auto resend = sale_args();
  resend["p_occurred_at"] = "2026-12-14T10:00:00Z";
  resend["p_tenders"][0]["amount"] = 20.0;
  EXPECT_EQ(read_sale_request(Args(resend)).digest(), first.digest());

  auto other = sale_args();
  other["p_items"][0]["qty"] = 3;
  EXPECT_NE(read_sale_request(Args(other)).digest(), first.digest());
}

// Each patch is merged over the valid arguments and must raise Refusal. The same product id in
// different letter case counts as one item twice. A discount must name an item in the sale. A
// split needs tender rows. This reader refuses the kind "refund".
TEST(SaleRequest, RefusesWhatNoTillSends) {
  struct Case {
    const char* name;
    nlohmann::json patch;
  };
  for (const Case& c : std::vector<Case>{
           {"no items", {{"p_items", nlohmann::json::array()}}},
           {"zero quantity",
            {{"p_items", {{{"product_id", "1b0c2d7a-1e4f-4a6b-9c8d-0e1f2a3b4c5d"}, {"qty", 0}}}}}},
           {"one item twice",
            {{"p_items",
              {{{"product_id", "1b0c2d7a-1e4f-4a6b-9c8d-0e1f2a3b4c5d"}, {"qty", 1}},
               {{"product_id", "1B0C2D7A-1E4F-4A6B-9C8D-0E1F2A3B4C5D"}, {"qty", 1}}}}}},
           {"unknown method", {{"p_tenders", {{{"method", "bitcoin"}, {"amount", 1}}}}}},
           {"discount on another item",
            {{"p_discounts",
              {{{"product_id", "2b0c2d7a-1e4f-4a6b-9c8d-0e1f2a3b4c5d"}, {"amount", 1}}}}}},
           {"split without rows", {{"p_method", "split"}, {"p_tenders", nlohmann::json()}}},
           {"another kind", {{"p_kind", "refund"}}},
       }) {
    SCOPED_TRACE(c.name);
    auto args = sale_args();
    args.update(c.patch);
    EXPECT_THROW(read_sale_request(Args(args)), Refusal);
  }
}

}  // namespace
}  // namespace tallo::rpc::sale
