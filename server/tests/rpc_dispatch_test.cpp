// The procedure boundary: PostgREST's answers for unknown procedures and bad bodies,
// argument errors, callers without an account, and internal failures kept private.
#include "rpc_fixture.h"

namespace tallo::testing {
namespace {

// Runs as value-parameterised tests, instantiated by TALLO_RPC_SUITE at the end of the file.
class RpcDispatchTest : public RpcTest {};

// The message lists the argument names sorted, so p_b and p_a are reported as (p_a, p_b). A call
// with no arguments is worded "without parameters". A known procedure given an extra argument also
// answers PGRST202, because a call is matched on its argument names too.
TEST_P(RpcDispatchTest, UnknownProcedureOrArgumentAnswersPgrst202) {
  Principal who = new_account();
  Answer a = call(who, "no_such_thing", {{"p_b", 1}, {"p_a", 2}});
  EXPECT_EQ(a.status, 404);
  EXPECT_EQ(a.body["code"], "PGRST202");
  EXPECT_EQ(a.body["message"],
            "Could not find the function public.no_such_thing(p_a, p_b) in the schema cache");
  EXPECT_TRUE(a.body.contains("hint"));

  a = call(who, "no_such_thing");
  EXPECT_EQ(a.body["message"],
            "Could not find the function public.no_such_thing without parameters in the schema "
            "cache");

  a = call(who, "lock_device", {{"p_device_id", "x"}, {"p_stray", 1}});
  EXPECT_EQ(a.status, 404);
  EXPECT_EQ(a.body["code"], "PGRST202");
}

// Calls rpc::handle directly, in order to control the HTTP method and the raw body. The request
// fields are method, table, query, headers and body. GET is refused with 405. A body that is not a
// JSON object, including an array or an array nested 100 levels deep, gives PGRST102.
TEST_P(RpcDispatchTest, RequestShapeErrors) {
  Principal who = new_account();
  struct Case {
    std::string method, body;
    int status;
    std::string code;
  };
  const std::vector<Case> cases = {
      {"GET", "", 405, "PGRST101"},
      {"POST", "{not json", 400, "PGRST102"},
      {"POST", "[1,2]", 400, "PGRST102"},
      {"POST", std::string(100, '[') + std::string(100, ']'), 400, "PGRST102"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.body.substr(0, 20));
    ApiResponse res = rpc::handle(*db_, who, "lock_device", {c.method, "", "", {}, c.body});
    EXPECT_EQ(res.status, c.status);
    EXPECT_EQ(json::parse(res.body)["code"], c.code);
  }
  // An empty body is an empty argument list.
  ApiResponse res = rpc::handle(*db_, who, "lock_device", {"POST", "", "", {}, ""});
  EXPECT_EQ(res.status, 204);
  EXPECT_TRUE(res.body.empty());
}

// A null counts as a missing argument. A number where text is expected names the argument. These
// errors use code 22023, apart from the business refusals coded P0001.
TEST_P(RpcDispatchTest, ArgumentErrorsNameTheArgument) {
  Account acc = new_business();
  struct Case {
    json args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{{"p_device_id", "d"}}, "Missing argument p_pin"},
      {{{"p_pin", nullptr}}, "Missing argument p_pin"},
      {{{"p_pin", 1234}}, "Argument p_pin must be text"},
      {{{"p_pin", "1234"}, {"p_token", 5}}, "Argument p_token must be text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    Answer a = call(acc.who, "unlock_with_pin", c.args);
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body["code"], "22023");
    EXPECT_EQ(a.body["message"], c.message);
  }
}

// A default Principal carries no account, so the call is refused with 401 and 42501 before any
// procedure logic runs.
TEST_P(RpcDispatchTest, AnonymousCallerIsRefused) {
  Answer a = call(Principal{}, "unlock_with_pin", {{"p_pin", "1234"}});
  EXPECT_EQ(a.status, 401);
  EXPECT_EQ(a.body["code"], "42501");
}

// A business-rule refusal answers the full PostgREST error shape, with P0001 and null details and
// hint.
TEST_P(RpcDispatchTest, RefusalIsARaisedExceptionWithTheMessage) {
  Principal who = new_account();
  Answer a = call(who, "unlock_with_pin", {{"p_pin", "1234"}, {"p_device_id", "d"}});
  EXPECT_EQ(a.status, 400);
  EXPECT_EQ(a.body, json({{"code", "P0001"},
                          {"details", nullptr},
                          {"hint", nullptr},
                          {"message", "Set up your business first."}}));
}

// Dropping a table the procedure uses forces a database failure. The caller gets a 500 with a
// generic message, and the raw body must not mention the table.
TEST_P(RpcDispatchTest, InternalFailureIsLoggedNotShown) {
  Account acc = new_business();
  exec("DROP TABLE pin_attempts");
  Answer a = call(acc.who, "unlock_with_pin", {{"p_pin", "1234"}, {"p_device_id", "d"}});
  EXPECT_EQ(a.status, 500);
  EXPECT_EQ(a.body["message"], "Something went wrong. Please try again.");
  EXPECT_EQ(a.raw.find("pin_attempts"), std::string::npos);
}

TALLO_RPC_SUITE(RpcDispatchTest);

}  // namespace
}  // namespace tallo::testing
