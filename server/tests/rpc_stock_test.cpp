// Item codes and amounts as the stock procedures check and write them.
#include <gtest/gtest.h>

#include <string>

#include "rpc/errors.h"
#include "rpc/product_code.h"
#include "rpc/stock_amounts.h"

namespace tallo::rpc {
namespace {

// grouped_amount takes hundredths. 5 gives 0.05 and 150 gives 1.5 with the trailing zero dropped.
// 100000 gives 1,000 with no fraction, and the minus sign stays ahead of the grouped digits.
TEST(StockAmounts, GroupsWholePartInThrees) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},
      {5, "0.05"},
      {150, "1.5"},
      {100000, "1,000"},
      {99999, "999.99"},
      {120000000, "1,200,000"},
      {-123456789, "-1,234,567.89"},
      {-100000, "-1,000"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(grouped_amount(value), text) << value;
}

// The bounds are hundredths too, so 1 reads 0.01 and 100,000,000 reads 1,000,000 in the messages.
TEST(StockAmounts, RefusesOutsideTheRangeWithTheFormsMessages) {
  EXPECT_NO_THROW(check_amount(1, "Quantity", 1, 100'000'000));
  try {
    check_amount(0, "Quantity", 1, 100'000'000);
    FAIL();
  } catch (const Refusal& e) {
    EXPECT_STREQ(e.what(), "Quantity must be 0.01 or more");
  }
  try {
    check_amount(100'000'001, "Quantity", 1, 100'000'000);
    FAIL();
  } catch (const Refusal& e) {
    EXPECT_STREQ(e.what(), "Quantity must be 1,000,000 or less");
  }
}

// checked_item_code trims the code and folds each run of whitespace, the listed non-ASCII spaces
// included, into one space. Null, empty or blank input gives nullopt, and 64 characters is still
// accepted.
TEST(StockItemCode, NormalFormOrNothing) {
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {" \t\n ", std::nullopt},
      {"  Ab \t 12-x. _y ", "Ab 12-x. _y"},
      {std::string(64, 'Z'), std::string(64, 'Z')},
      {"\xC2\xA0"
       "A1\xE3\x80\x80"
       "B2",
       "A1 B2"},  // no-break and ideographic spaces
  };
  for (const auto& [raw, normal] : cases) EXPECT_EQ(checked_item_code(raw), normal);
}

// 65 characters, a slash, an accented letter, '<' and '%' are each refused.
TEST(StockItemCode, RefusesOtherCharactersAndLongCodes) {
  for (const std::string raw :
       {std::string(65, 'a'), std::string("a/b"), std::string("caf\xC3\xA9"), std::string("a<b"),
        std::string("50%")}) {
    EXPECT_THROW(checked_item_code(raw), Refusal) << raw;
  }
}

// A code is 'S' followed by 10 symbols from a 30-symbol set. 2000 draws give 20,000 symbols,
// enough that every symbol should appear.
TEST(StockItemCode, GeneratesTheAutoForm) {
  const std::string alphabet = "23456789ABCDEFGHJKLMNPQRSTVWXZ";
  std::string seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string code = generate_item_code();
    ASSERT_EQ(code.size(), 11u);
    ASSERT_EQ(code[0], 'S');
    for (char c : code.substr(1)) {
      ASSERT_NE(alphabet.find(c), std::string::npos) << code;
      if (seen.find(c) == std::string::npos) seen += c;
    }
  }
  // Every symbol turns up, so the draw covers the whole alphabet.
  EXPECT_EQ(seen.size(), alphabet.size());
}

}  // namespace
}  // namespace tallo::rpc
