/*
 * Sale arithmetic in whole hundredths. Every product is widened to __int128 before a single
 * half-up division, so qty × price cannot overflow int64 along the way. settle and tender_problem
 * judge the tenders against the total, and money_text writes the amounts their messages show.
 */
#include "rpc/sale_math.h"

#include <algorithm>
#include <cctype>

namespace tallo::rpc::sale {
namespace {

constexpr int64_t kWhole = 100;         // hundredths in one unit
constexpr int64_t kAllPercent = 10000;  // 100 % in hundredths of a percent
constexpr int64_t kCapPercent = 1000;   // 10 %

int64_t sum(const std::vector<Tender>& tenders) {
  int64_t total = 0;
  for (const auto& t : tenders) total += t.amount;
  return total;
}

}  // namespace

int64_t div_half_up(__int128 num, __int128 den) {
  // Adds half the divisor before dividing, so 5/2 becomes (10 + 2) / 4 = 3.
  return static_cast<int64_t>((num * 2 + den) / (den * 2));
}

int64_t discounted_price(int64_t price, int64_t pct) {
  pct = std::clamp<int64_t>(pct, 0, kAllPercent);
  return div_half_up(static_cast<__int128>(price) * (kAllPercent - pct), kAllPercent);
}

int64_t line_amount(int64_t qty, int64_t unit_price) {
  return div_half_up(static_cast<__int128>(qty) * unit_price, kWhole);
}

int64_t cap_limit(int64_t amount) {
  // 10 % rounded half up, so 1999 gives 200.
  return div_half_up(static_cast<__int128>(amount) * kCapPercent, kAllPercent);
}

bool needs_approval_pin(const std::vector<LineFigures>& lines) {
  int64_t gross = 0;
  int64_t discount = 0;
  bool line_over = false;
  for (const auto& l : lines) {
    gross += l.gross;
    discount += l.discount;
    // Take two lines of gross 1000 with discounts 150 and 0. The total of 150 is within 200, but
    // the first line's 150 is over its 100, so a PIN is needed.
    line_over = line_over || l.discount > cap_limit(l.gross);
  }
  return discount > 0 && (discount > cap_limit(gross) || line_over);
}

TaxFigures tax_on(int64_t net, int64_t rate, bool inclusive) {
  if (rate <= 0 || net <= 0) return {0, net};
  if (inclusive) {
    // Included tax: 1150 at 1500 (15 %) holds 1150 × 1500 / 11500 = 150, and the total stays 1150.
    return {div_half_up(static_cast<__int128>(net) * rate, kAllPercent + rate), net};
  }
  // Added tax: 1000 at 15 % adds 150, for a total of 1150.
  const int64_t tax = div_half_up(static_cast<__int128>(net) * rate, kAllPercent);
  return {tax, net + tax};
}

bool is_cash(std::string_view method) {
  // Only the method's letters are lowered, so "CASH" and "Cash" match, while any length other than
  // four does not.
  return method.size() == 4 && std::equal(method.begin(), method.end(), "cash", [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

Settlement settle(const std::vector<Tender>& tenders, int64_t total) {
  Settlement s;
  s.counted.assign(tenders.size(), 0);
  int64_t owing = std::max<int64_t>(total, 0);
  for (bool cash_pass : {false, true}) {
    for (size_t i = 0; i < tenders.size(); ++i) {
      if (is_cash(tenders[i].method) != cash_pass) continue;
      s.counted[i] = std::min(tenders[i].amount, owing);
      owing -= s.counted[i];
      s.paid += s.counted[i];
      // With a total of 1000, card 600 and cash 1000: the card counts 600, cash counts 400 and
      // change is 600. A non-cash excess is neither counted nor given back.
      if (cash_pass) s.change += tenders[i].amount - s.counted[i];
    }
  }
  return s;
}

std::optional<std::string> tender_problem(Kind kind, const std::vector<Tender>& tenders,
                                          int64_t total, bool replayed) {
  for (const auto& t : tenders) {
    if (t.amount <= 0) return "Each payment must be above 0.";
  }
  const int64_t handed = sum(tenders);
  if (kind == Kind::kLayby) {
    if (handed > total) return "A layby deposit cannot be more than the total.";
    return std::nullopt;
  }
  if (handed < total && !replayed) {
    return "Payment of " + money_text(handed) + " does not cover the total of " +
           money_text(total) + ".";
  }
  // A single tender may exceed twice the total (cash 5000 for 1000), but 1500 and 600 against 1000
  // is refused.
  if (tenders.size() > 1 && handed > 2 * total) {
    return "A split payment cannot add up to more than twice the total.";
  }
  return std::nullopt;
}

std::string money_text(int64_t cents) {
  const bool negative = cents < 0;
  const uint64_t abs = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  std::string whole = std::to_string(abs / kWhole);
  // Inserts commas every three digits from the right, so "1500" gets one at index 1.
  for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, ",");
  std::string out = (negative ? "-" : "") + whole;
  // Cents appear only when they are not zero, and always as two digits.
  if (const uint64_t part = abs % kWhole; part != 0) {
    out += '.';
    out += static_cast<char>('0' + part / 10);
    out += static_cast<char>('0' + part % 10);
  }
  return out;
}

}  // namespace tallo::rpc::sale
