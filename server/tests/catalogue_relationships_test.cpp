/*
 * Checks the static catalogue's table descriptions. relationships must resolve two tables to the
 * single foreign key linking them, together with its direction. Every table must be unique and
 * have a non-null business column and a primary key. Its foreign keys must point at existing
 * columns of tables listed earlier.
 */
#include <gtest/gtest.h>

#include <set>

#include "catalogue/catalogue.h"

namespace tallo::catalogue {
namespace {

const Table& table(std::string_view name) {
  const Table* t = find_table(name);
  EXPECT_NE(t, nullptr) << name;
  return *t;
}

TEST(CatalogueRelationships, EmbedsTheInterfaceUsesResolveOneWay) {
  struct Case {
    const char* from;
    const char* to;
    bool to_many;
    const char* key_column;
  };
  // to_many is true when following the key from the referenced table to the table holding it, as
  // with sales to sale_items via sale_id, and false the other way. In both directions the reported
  // column is the holder's key column.
  const Case cases[] = {
      {"sales", "sale_items", true, "sale_id"},
      {"sales", "payments", true, "sale_id"},
      {"refunds", "refund_items", true, "refund_id"},
      {"stock_transfers", "stock_transfer_lines", true, "transfer_id"},
      {"stock_transfer_lines", "products", false, "product_id"},
      {"stock_movements", "products", false, "product_id"},
      {"sale_items", "sales", false, "sale_id"},
      {"product_collections", "products", false, "product_id"},
      {"products", "product_collections", true, "product_id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    auto rels = relationships(table(c.from), table(c.to));
    ASSERT_EQ(rels.size(), 1u);
    EXPECT_EQ(rels[0].to_many, c.to_many);
    EXPECT_EQ(rels[0].fk->column, c.key_column);
  }
  // Two keys link a transfer to stores: the caller must be told, not handed one.
  EXPECT_EQ(relationships(table("stock_transfers"), table("stores")).size(), 2u);
  // Tables with no key between them give an empty list.
  EXPECT_TRUE(relationships(table("expenses"), table("refund_items")).empty());
}

TEST(CatalogueRelationships, EveryTableIsScopedAndWellFormed) {
  std::set<std::string_view> seen;
  for (const Table& t : tables()) {
    SCOPED_TRACE(t.name);
    // A failed insert flags a repeated table name, and seen also records order for the
    // declared-before-use check below.
    EXPECT_TRUE(seen.insert(t.name).second);
    ASSERT_NE(t.column(t.business_column), nullptr);
    EXPECT_FALSE(t.column(t.business_column)->nullable);
    EXPECT_FALSE(t.primary_key.empty());
    for (std::string_view pk : t.primary_key) EXPECT_NE(t.column(pk), nullptr);
    for (const ForeignKey& fk : t.foreign_keys) {
      ASSERT_NE(t.column(fk.column), nullptr) << fk.column;
      const Table* target = find_table(fk.table);
      ASSERT_NE(target, nullptr) << fk.table;
      EXPECT_TRUE(seen.count(fk.table) > 0 || fk.table == t.name) << "declared before use";
      EXPECT_NE(target->column(fk.ref_column), nullptr);
    }
  }
  // quote wraps a name in double quotes and doubles any quote inside it.
  EXPECT_EQ(quote("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(find_table("staff_pins"), nullptr);
  EXPECT_EQ(table("staff").column("pin_hash"), nullptr);
}

}  // namespace
}  // namespace tallo::catalogue
