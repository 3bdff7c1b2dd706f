// Business set-up and the owner PIN reset.
#include "rpc_fixture.h"

namespace tallo::testing {
namespace {

// Runs as value-parameterised tests, instantiated by TALLO_RPC_SUITE at the end of the file.
class RpcBusinessTest : public RpcTest {};

// Valid set-up arguments. The business name and currency carry extra spaces to test trimming. The
// payment list includes cash and a repeated mpamba to test how methods are stored.
json setup_args() {
  return {{"p_name", "  Chikondi   Stores "},
          {"p_currency", " USD "},
          {"p_store_name", "Main store"},
          {"p_store_type", "approval"},
          {"p_owner_name", "Chikondi"},
          {"p_pin", "4321"},
          {"p_payment_methods", {"cash", "mpamba", "national_bank", "mpamba"}}};
}

TEST_P(RpcBusinessTest, SetupCreatesBusinessStoreMethodsAndOwner) {
  Principal who = new_account();
  Answer a = call(who, "setup_business", setup_args());
  ASSERT_EQ(a.status, 200) << a.raw;
  const std::string biz = a.body["business_id"];

  // Leading and trailing spaces are trimmed and the inner run of spaces collapses to one, giving
  // "Chikondi Stores". The account that called set-up becomes the owner.
  db::Result b = query("SELECT name, currency, owner_user_id FROM businesses WHERE id = ?", {biz});
  ASSERT_EQ(b.rows.size(), 1u);
  EXPECT_EQ(b.rows[0].text(0), "Chikondi Stores");
  EXPECT_EQ(b.rows[0].text(1), "USD");
  EXPECT_EQ(b.rows[0].text(2), who.user_id);

  db::Result s = query("SELECT store_type FROM stores WHERE business_id = ?", {biz});
  ASSERT_EQ(s.rows.size(), 1u);
  EXPECT_EQ(s.rows[0].text(0), "approval");

  db::Result m =
      query("SELECT code FROM store_payment_methods WHERE business_id = ? ORDER BY code", {biz});
  ASSERT_EQ(m.rows.size(), 2u);  // cash is never a row, duplicates collapse
  EXPECT_EQ(m.rows[0].text(0), "mpamba");
  EXPECT_EQ(m.rows[1].text(0), "national_bank");

  // The owner is created as an active staff member marked is_owner, with a PIN row. The rfind at
  // position 0 below is a prefix check that the hash is argon2id.
  db::Result o = query(
      "SELECT st.is_owner, st.active, p.pin_hash FROM staff st "
      "JOIN staff_pins p ON p.staff_id = st.id WHERE st.business_id = ?",
      {biz});
  ASSERT_EQ(o.rows.size(), 1u);
  EXPECT_TRUE(o.rows[0].boolean(0));
  EXPECT_TRUE(o.rows[0].boolean(1));
  EXPECT_EQ(o.rows[0].text(2).rfind("$argon2id$", 0), 0u);

  // The same account cannot set up a second business. The refusal is a 400 with a message, not a
  // conflict status.
  Answer again = call(who, "setup_business", setup_args());
  EXPECT_EQ(again.status, 400);
  EXPECT_EQ(again.body["message"], "This account already has a business.");
}

// Each case replaces one argument of the valid set and expects a 400 with its own message. All
// cases share one account. Because no refused call leaves a business behind, no later case is
// answered "already has a business" instead of its own message, and the final query finds no
// business row.
TEST_P(RpcBusinessTest, SetupRefusesBadInputAndWritesNothing) {
  struct Case {
    const char* key;
    json value;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"p_name", "   ", "Business name is required"},
      {"p_name", "Best <b>shop</b>",
       "Business name cannot contain <, >, backticks or control characters"},
      {"p_name", std::string(201, 'a'), "Business name must be 200 characters or fewer"},
      {"p_currency", "mwk", "Currency must be 1 to 4 capital letters, for example MWK"},
      {"p_store_name", "", "Store name is required"},
      {"p_store_type", "online", "Store type must be direct or approval"},
      {"p_owner_name",
       "A\x01"
       "B",
       "Your name cannot contain <, >, backticks or control characters"},
      {"p_pin", "123", "PIN must be 4 to 8 digits"},
      {"p_pin", "12a4", "PIN must be 4 to 8 digits"},
      {"p_payment_methods", {"cash", "bitcoin"}, "Unknown payment method: bitcoin"},
  };
  Principal who = new_account();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    json args = setup_args();
    args[c.key] = c.value;
    Answer a = call(who, "setup_business", args);
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.body["message"], c.message);
  }
  EXPECT_TRUE(
      query("SELECT id FROM businesses WHERE owner_user_id = ?", {who.user_id}).rows.empty());
}

// Two tills are unlocked with the old PIN. Five wrong PINs on till A exhaust its attempts. The
// reset must end both sessions, make the old PIN fail, and clear the throttle so the new PIN
// unlocks till A at once.
TEST_P(RpcBusinessTest, OwnerPinResetEndsEveryTillAndOpensWithTheNewPin) {
  Account acc = new_business("1234");
  Principal till_a = unlocked(acc, "1234", "till-a");
  Principal till_b = unlocked(acc, "1234", "till-b");
  // The owner forgot the PIN and was throttled on till A.
  for (int i = 0; i < 5; ++i)
    call(acc.who, "unlock_with_pin", {{"p_pin", "9999"}, {"p_device_id", "till-a"}});

  // Eight digits is the longest PIN the set-up rules accept.
  Answer r = call(acc.who, "reset_owner_pin", {{"p_pin", "55667788"}});
  ASSERT_EQ(r.status, 204) << r.raw;
  EXPECT_TRUE(resolve(till_a).session_ended);
  EXPECT_TRUE(resolve(till_b).session_ended);

  Answer old_pin = call(acc.who, "unlock_with_pin", {{"p_pin", "1234"}, {"p_device_id", "till-a"}});
  EXPECT_EQ(old_pin.body["ok"], false);
  EXPECT_EQ(old_pin.body["attempts_left"], 4);  // the counters started over
  Principal owner = unlocked(acc, "55667788", "till-a");
  EXPECT_TRUE(resolve(owner).owner);
}

// A staff member saved with PIN 2468 makes that PIN taken within the business. A fresh account
// with no business cannot reset at all. A sign-in 31 minutes old is too stale to reset. None of
// these refusals ends the manager's session.
TEST_P(RpcBusinessTest, OwnerPinResetRefusals) {
  Account acc = new_business("1234");
  Principal manager = unlocked(acc, "1234");
  Answer s = call(manager, "save_staff",
                  {{"p_id", nullptr},
                   {"p_name", "Thoko"},
                   {"p_permissions", {"sell"}},
                   {"p_pin", "2468"},
                   {"p_store", nullptr},
                   {"p_active", true}});
  ASSERT_EQ(s.status, 200) << s.raw;

  Answer taken = call(acc.who, "reset_owner_pin", {{"p_pin", "2468"}});
  EXPECT_EQ(taken.status, 400);
  EXPECT_EQ(taken.body["message"],
            "Someone in this business already uses that PIN. Choose another.");

  Answer no_business = call(new_account(), "reset_owner_pin", {{"p_pin", "1111"}});
  EXPECT_EQ(no_business.body["message"], "Set up your business first.");

  // A till left signed in for hours cannot change the owner PIN without a new proof.
  exec("UPDATE auth_users SET last_sign_in_at = ? WHERE id = ?",
       {(access::now_millis() - 31 * 60'000) * 1000, acc.who.user_id});
  // now_millis is in milliseconds. The stored value is multiplied by 1000, which places the
  // sign-in 31 minutes in the past in the column's finer unit.
  Answer stale = call(acc.who, "reset_owner_pin", {{"p_pin", "1111"}});
  EXPECT_EQ(stale.status, 400);
  EXPECT_EQ(stale.body["message"],
            "Confirm your account password again before resetting the owner PIN.");
  EXPECT_FALSE(resolve(manager).session_ended);
}

TALLO_RPC_SUITE(RpcBusinessTest);

}  // namespace
}  // namespace tallo::testing
