// The arithmetic of a sale, in exact hundredths: money in cents, quantities in 1/100
// unit, percentages in 1/100 percent. It follows the till's own cart arithmetic so the
// figures a cashier saw are the figures recorded, with every rounding half up to the cent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallo::rpc::sale {

// num / den rounded half up; den > 0, num >= 0.
int64_t div_half_up(__int128 num, __int128 den);

// The price after a collection discount of `pct` (0 to 100 %, in hundredths).
int64_t discounted_price(int64_t price, int64_t pct);
// qty × unit price, rounded to the cent.
int64_t line_amount(int64_t qty, int64_t unit_price);

// The most a capped cashier may take off `amount` without an approval PIN: 10 %.
int64_t cap_limit(int64_t amount);

struct LineFigures {
  int64_t gross;     // qty × unit price
  int64_t discount;  // never above gross
};
// Whether a cashier without approvals needs someone's PIN for these discounts: the
// whole discount is above the cap of the whole gross, or any line's is above its own.
bool needs_approval_pin(const std::vector<LineFigures>& lines);

struct TaxFigures {
  int64_t tax;
  int64_t total;
};
// `rate` in hundredths of a percent; included tax is the part of `net` already in it.
TaxFigures tax_on(int64_t net, int64_t rate, bool inclusive);

struct Tender {
  std::string method;
  int64_t amount;  // handed over
};

bool is_cash(std::string_view method);

struct Settlement {
  std::vector<int64_t> counted;  // per tender, the part that pays the sale
  int64_t paid = 0;              // sum of counted, at most the total
  int64_t change = 0;            // given back, always out of cash
};
// Splits what was handed over between the sale and change: other methods count first,
// cash after them, and only cash gives change.
Settlement settle(const std::vector<Tender>& tenders, int64_t total);

enum class Kind { kSale, kLayby };
// The plain refusal for tenders that do not fit the total, or nothing when they do.
// `replayed`: an offline sale sent later, whose goods already left the shop, so a total
// that grew meanwhile does not refuse it.
std::optional<std::string> tender_problem(Kind kind, const std::vector<Tender>& tenders,
                                          int64_t total, bool replayed);

// "1,500", "12.50", "-3.05": an amount as the refusals show it.
std::string money_text(int64_t cents);

}  // namespace tallo::rpc::sale
