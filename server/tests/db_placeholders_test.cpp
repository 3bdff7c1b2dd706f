/*
 * Checks that number_placeholders turns each bare ? into $1, $2 and so on in order and reports how
 * many it numbered. A ? is left alone inside quoted strings, escape strings, quoted identifiers,
 * line and block comments, and dollar-quoted bodies.
 */
#include <gtest/gtest.h>

#include "db/placeholders.h"

namespace tallo::db {
namespace {

TEST(DbPlaceholders, NumbersOnlyPlaceholdersOutsideLiteralsIdentifiersAndComments) {
  struct Case {
    const char* in;
    const char* out;
    size_t params;
  };
  // An unterminated literal runs to the end of the text, so its ? stays and the count is 0, while
  // a ? straight after a word is still numbered.
  const Case cases[] = {
      {"SELECT ?, ?", "SELECT $1, $2", 2},
      {"SELECT '?' || ?", "SELECT '?' || $1", 1},
      {"SELECT 'it''s ?', ?", "SELECT 'it''s ?', $1", 1},
      {"SELECT E'\\' ?' , ?", "SELECT E'\\' ?' , $1", 1},
      {"SELECT \"we?rd\" FROM t WHERE x = ?", "SELECT \"we?rd\" FROM t WHERE x = $1", 1},
      {"SELECT \"a\"\"?\" , ?", "SELECT \"a\"\"?\" , $1", 1},
      {"SELECT ? -- what?\n, ?", "SELECT $1 -- what?\n, $2", 2},
      {"SELECT /* ? */ ?", "SELECT /* ? */ $1", 1},
      {"SELECT $tag$ ? $tag$, $$?$$, ?", "SELECT $tag$ ? $tag$, $$?$$, $1", 1},
      {"SELECT 'unterminated ?", "SELECT 'unterminated ?", 0},
      {"SELECT name?", "SELECT name$1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    Rewritten r = number_placeholders(c.in);
    EXPECT_EQ(r.sql, c.out);
    EXPECT_EQ(r.params, c.params);
  }
}

}  // namespace
}  // namespace tallo::db
