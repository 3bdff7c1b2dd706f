/*
 * Checks that item_code_key trims, collapses whitespace runs (including no-break and ideographic
 * spaces) to one space and lowercases non-ASCII letters, giving nullopt for blank codes, while
 * item_code_normal_form keeps case.
 */
#include <gtest/gtest.h>

#include "catalogue/item_code.h"

namespace tallo::catalogue {
namespace {

TEST(CatalogueItemCode, KeysCompareCodesInNormalFormIgnoringCase) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"  ab\t\n c  ", "ab c"},
      {"SUGAR 1KG", "sugar 1kg"},
      {"Ökö\xC2\xA0\xE3\x80\x80X", "ökö x"},  // no-break and ideographic spaces
      {"", std::nullopt},
      {" \t ", std::nullopt},
  };
  for (auto [code, key] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(item_code_key(code), key);
  }
  EXPECT_EQ(item_code_normal_form("  A   b "), "A b");
}

}  // namespace
}  // namespace tallo::catalogue
