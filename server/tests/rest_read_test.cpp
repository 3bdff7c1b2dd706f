// REST reads on a real SQLite database: request -> status, Content-Range and body, as
// PostgREST answers them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "rest_fixture.h"

namespace tallo::testing {
namespace {

using nlohmann::json;

// Adds two rows for business a_ to the rows RestDb seeds, so several cases below see two sale
// lines or two products. The first is a second line of the seeded sale with no product: qty 250
// and price 99 come back as 2.5 and 0.99, and line_no 2 sorts it after the seeded line. The second
// is an inactive product priced 1234567, which comes back as 12345.67. Its name mixes quotes, a
// comma, a backslash, %, _, parentheses and non-ASCII letters.
class RestRead : public RestDb {
 protected:
  void SetUp() override {
    // The base set-up must run first because both inserts read a_.id and a_.ids from it. at()
    // throws if the base seeded no sale or store for a_.
    RestDb::SetUp();
    // A loose line without an item, and an item whose name holds every awkward character.
    exec(
        "INSERT INTO sale_items (id, business_id, sale_id, line_no, product_id, name, qty, "
        "price, discount, refunded_qty, created_at) VALUES (?, ?, ?, 2, NULL, 'Loose sugar', "
        "250, 99, 0, 0, '2026-01-03T10:00:00.000+00:00')",
        {fixture_uuid(1, 500), a_.id, a_.ids.at("sales")});
    // active is FALSE, so filters on is.true leave only the seeded product. The sku 'AB_1' holds
    // an underscore, which the like and in cases rely on.
    exec(
        "INSERT INTO products (id, business_id, store_id, name, sku, price, active, created_at, "
        "updated_at) VALUES (?, ?, ?, ?, 'AB_1', 1234567, FALSE, '2026-01-03T10:00:00.000+00:00', "
        "'2026-01-03T10:00:00.000+00:00')",
        {fixture_uuid(1, 501), a_.id, a_.ids.at("stores"),
         std::string("Q&A: 100% \"x,y\" (a\\b) \xC3\x9Cn\xC3\xAF_")});
  }
};

// One row of the table-driven read test. Every nullptr field skips its check, so a case asserts
// only what it names.
struct Case {
  const char* table;
  const char* query;
  std::map<std::string, std::string> headers;
  int status;
  const char* body;           // expected JSON, or nullptr
  const char* content_range;  // or nullptr
  const char* error_code;     // or nullptr
};

TEST_F(RestRead, AnswersAsPostgrest) {
  // Without this preference the total in Content-Range stays "*". With it, the total is the exact
  // row count, for example "/2".
  const std::map<std::string, std::string> count = {{"prefer", "count=exact"}};
  // Sent as Accept, this asks for one bare object instead of an array. Any other row count,
  // whether zero or two, answers 406 PGRST116.
  const std::map<std::string, std::string> object = {
      {"accept", "application/vnd.pgrst.object+json"}};
  // Money and quantity columns are stored in hundredths and shown as decimals. A filter such as
  // qty=eq.2.505 needs a third decimal place, so it is refused with 22P02 rather than rounded.
  const Case cases[] = {
      // Columns, aliases, money as decimals, booleans.
      {"products",
       "select=n:name,price,active&order=price.desc",
       {},
       200,
       R"([{"n":"Q&A: 100% \"x,y\" (a\\b) Ünï_","price":12345.67,"active":false},
           {"n":"products 1.0","price":1.5,"active":true}])",
       "0-1/*",
       nullptr},
      // To-many arrays, to-one objects, null for a missing to-one, nested embeds.
      {"sales",
       "select=number,total,sale_items(name,qty,products(name)),payments(amount)",
       {},
       200,
       R"([{"number":1,"total":1.5,"sale_items":[
            {"name":"sale_items 1.0","qty":1.5,"products":{"name":"products 1.0"}},
            {"name":"Loose sugar","qty":2.5,"products":null}],"payments":[{"amount":1.5}]}])",
       nullptr,
       nullptr},
      {"sale_items",
       "select=name,sale:sales(number)&order=line_no",
       {},
       200,
       R"([{"name":"sale_items 1.0","sale":{"number":1}},{"name":"Loose sugar","sale":{"number":1}}])",
       nullptr,
       nullptr},
      // A key that is the whole primary key of the other side embeds one object.
      {"products",
       "select=name,product_costs(cost)&active=is.true",
       {},
       200,
       R"([{"name":"products 1.0","product_costs":{"cost":1.5}}])",
       nullptr,
       nullptr},
      // Filters on embeds restrict the embed; !inner drops the parent.
      {"sales",
       "select=number,sale_items(name)&sale_items.name=like.Loose*",
       {},
       200,
       R"([{"number":1,"sale_items":[{"name":"Loose sugar"}]}])",
       nullptr,
       nullptr},
      {"sales",
       "select=number,sale_items!inner(name)&sale_items.name=eq.none",
       {},
       200,
       "[]",
       "*/*",
       nullptr},
      {"sales",
       "select=number,sale_items()&sale_items.qty=gt.2",
       {},
       200,
       R"([{"number":1}])",
       nullptr,
       nullptr},
      {"sales",
       "select=sale_items(name)&sale_items.order=line_no.desc&sale_items.limit=1",
       {},
       200,
       R"([{"sale_items":[{"name":"Loose sugar"}]}])",
       nullptr,
       nullptr},
      // Decimal filters convert exactly; values they cannot hold are refused.
      {"sale_items",
       "select=name&qty=eq.2.5",
       {},
       200,
       R"([{"name":"Loose sugar"}])",
       nullptr,
       nullptr},
      {"sale_items",
       "select=name&price=lt.1",
       {},
       200,
       R"([{"name":"Loose sugar"}])",
       nullptr,
       nullptr},
      {"sale_items", "select=name&qty=eq.2.505", {}, 400, nullptr, nullptr, "22P02"},
      {"sale_items", "select=name&id=eq.abc", {}, 400, nullptr, nullptr, "22P02"},
      {"sale_items", "select=name&name=ilike.x%5C", {}, 400, nullptr, nullptr, "22025"},
      // Awkward values reach the database as values.
      {"products",
       "select=sku&name=eq.Q%26A%3A+100%25+%22x%2Cy%22+%28a%5Cb%29+%C3%9Cn%C3%AF_",
       {},
       200,
       R"([{"sku":"AB_1"}])",
       nullptr,
       nullptr},
      {"products",
       "select=sku&name=ilike.*%C3%BCN%C3%8F%5C_",
       {},
       200,
       R"([{"sku":"AB_1"}])",
       nullptr,
       nullptr},
      {"products", "select=sku&sku=like.ab%5C_1", {}, 200, "[]", nullptr, nullptr},
      {"products",
       "select=sku&sku=in.(%22a,b%22,AB_1)",
       {},
       200,
       R"([{"sku":"AB_1"}])",
       nullptr,
       nullptr},
      {"products",
       "select=name&or=(sku.eq.%22AB_1%22,and(price.gt.1,price.lt.2))&order=name",
       {},
       200,
       R"([{"name":"Q&A: 100% \"x,y\" (a\\b) Ünï_"},{"name":"products 1.0"}])",
       nullptr,
       nullptr},
      {"products",
       "select=name&sku=not.is.null&not.or=(active.is.true)",
       {},
       200,
       R"([{"name":"Q&A: 100% \"x,y\" (a\\b) Ünï_"}])",
       nullptr,
       nullptr},
      {"products", "select=name&id=in.()", {}, 200, "[]", nullptr, nullptr},
      // Order: nulls, related to-one order, refusals.
      {"sale_items",
       "select=name&order=product_id.asc.nullsfirst",
       {},
       200,
       R"([{"name":"Loose sugar"},{"name":"sale_items 1.0"}])",
       nullptr,
       nullptr},
      {"sale_items",
       "select=name&order=product_id.desc",
       {},
       200,
       R"([{"name":"Loose sugar"},{"name":"sale_items 1.0"}])",
       nullptr,
       nullptr},
      {"sale_items",
       "select=name,products(name)&order=products(name).asc",
       {},
       200,
       R"([{"name":"sale_items 1.0","products":{"name":"products 1.0"}},
           {"name":"Loose sugar","products":null}])",
       nullptr,
       nullptr},
      {"sales",
       "select=sale_items(name)&order=sale_items(name)",
       {},
       400,
       nullptr,
       nullptr,
       "PGRST118"},
      {"sales", "select=number&sale_items.name=eq.x", {}, 400, nullptr, nullptr, "PGRST108"},
      // Relationships.
      {"sales", "select=staff(name)", {}, 300, nullptr, nullptr, "PGRST201"},
      {"sales",
       "select=number,approver:staff!sales_approved_by_fkey(name)",
       {},
       200,
       R"([{"number":1,"approver":{"name":"staff 1.0"}}])",
       nullptr,
       nullptr},
      {"sales",
       "select=number,staff!created_by!inner(name)",
       {},
       200,
       R"([{"number":1,"staff":{"name":"staff 1.0"}}])",
       nullptr,
       nullptr},
      {"products", "select=expenses(id)", {}, 400, nullptr, nullptr, "PGRST200"},
      {"productz", "", {}, 404, nullptr, nullptr, "PGRST205"},
      {"products", "select=nme", {}, 400, nullptr, nullptr, "42703"},
      {"products", "price=like.1*", {}, 404, nullptr, nullptr, "42883"},
      // Counts, ranges and statuses.
      {"stores", "select=name&order=name&limit=1", count, 206, R"([{"name":"stores 1.0"}])",
       "0-0/2", nullptr},
      {"stores", "select=name&order=name&offset=1", count, 206, R"([{"name":"stores 1.1"}])",
       "1-1/2", nullptr},
      {"stores", "select=name&offset=2", count, 206, "[]", "*/2", nullptr},
      {"stores", "select=name", count, 200, nullptr, "0-1/2", nullptr},
      {"stores", "select=name&offset=5", count, 416, nullptr, nullptr, "PGRST103"},
      {"stores", "select=name&name=eq.none", count, 200, "[]", "*/0", nullptr},
      {"stores", "select=name&limit=0", {}, 200, "[]", "*/*", nullptr},
      {"stores",
       "select=name&order=name",
       {{"range", "1-5"}},
       200,
       R"([{"name":"stores 1.1"}])",
       "1-1/*",
       nullptr},
      // Single objects.
      {"stores", "select=name&name=eq.stores+1.0", object, 200, R"({"name":"stores 1.0"})", nullptr,
       nullptr},
      {"stores", "select=name", object, 406, nullptr, nullptr, "PGRST116"},
      {"stores", "select=name&name=eq.none", object, 406, nullptr, nullptr, "PGRST116"},
  };
  for (const auto& c : cases) {
    // Labels any failure with the table and query, since the loop is a single test.
    SCOPED_TRACE(std::string(c.table) + "?" + c.query);
    ApiResponse resp = get(owner(a_), c.table, c.query, c.headers);
    // Streams the body so a wrong status shows the server's explanation.
    EXPECT_EQ(resp.status, c.status) << resp.body;
    // Both sides are parsed before comparison, so whitespace and line breaks in the raw-string
    // literals do not matter. Array order still does.
    if (c.body) EXPECT_EQ(json::parse(resp.body), json::parse(c.body)) << resp.body;
    if (c.content_range) EXPECT_EQ(resp.headers["Content-Range"], c.content_range);
    // Every error must carry PostgREST's code, message, details and hint keys. It also must not
    // echo the generated SQL, which is checked by searching for SELECT.
    if (c.error_code) {
      auto body = json::parse(resp.body);
      EXPECT_EQ(body["code"], c.error_code) << resp.body;
      for (const char* key : {"message", "details", "hint"}) EXPECT_TRUE(body.contains(key));
      EXPECT_EQ(resp.body.find("SELECT"), std::string::npos);
    }
  }
}

// HEAD with count=exact still computes the total for Content-Range but sends no body. The two
// seeded stores give 0-1/2.
TEST_F(RestRead, HeadCountsWithoutBody) {
  ApiResponse resp = get(owner(a_), "stores", "select=*", {{"prefer", "count=exact"}}, "HEAD");
  EXPECT_EQ(resp.status, 200);
  EXPECT_EQ(resp.headers["Content-Range"], "0-1/2");
  EXPECT_TRUE(resp.body.empty());
}

// With no filter both stores match, so the single-object refusal reports two rows in details.
TEST_F(RestRead, SingleObjectErrorNamesTheRowCount) {
  ApiResponse resp =
      get(owner(a_), "stores", "", {{"accept", "application/vnd.pgrst.object+json"}});
  auto body = json::parse(resp.body);
  EXPECT_EQ(body["details"], "The result contains 2 rows");
  EXPECT_EQ(body["message"], "Cannot coerce the result to a single JSON object");
}

// sales reaches staff through two foreign keys, created_by and approved_by. The bare embed is
// therefore ambiguous. details lists both relationships, and the hint names the disambiguating
// form.
TEST_F(RestRead, AmbiguousEmbedListsTheChoices) {
  auto body = json::parse(get(owner(a_), "sales", "select=staff(name)").body);
  EXPECT_EQ(body["details"].size(), 2u);
  EXPECT_NE(body["hint"].get<std::string>().find("'staff!sales_created_by_fkey'"),
            std::string::npos);
}

}  // namespace
}  // namespace tallo::testing
