// PIN unlock, throttling through the real tables, the ways a session ends, and what
// resolve() makes of every kind of token.
#include "access/session.h"
#include "rpc_fixture.h"

namespace tallo::testing {
namespace {

class RpcSessionTest : public RpcTest {
 protected:
  Answer unlock(const Account& acc, const std::string& pin, const std::string& device) {
    return call(acc.who, "unlock_with_pin", {{"p_pin", pin}, {"p_device_id", device}});
  }
};

// The owner unlocks with the business's PIN and gets back their own details and a UUID token,
// while staff_sessions ends up holding one row with only the token's digest.
TEST_P(RpcSessionTest, UnlockAnswersTheSessionAndStoresOnlyADigest) {
  Account acc = new_business("1234");
  Answer a = unlock(acc, "1234", "till-1");
  ASSERT_EQ(a.status, 200) << a.raw;
  EXPECT_EQ(a.body["ok"], true);
  EXPECT_EQ(a.body["id"], acc.owner_id);
  EXPECT_EQ(a.body["name"], "Chikondi");
  EXPECT_EQ(a.body["owner"], true);
  // The owner's session lists 12 permission codes.
  EXPECT_EQ(a.body["permissions"].size(), 12u);
  // The owner is not tied to a location, so store_id comes back null.
  EXPECT_TRUE(a.body["store_id"].is_null());
  const std::string token = a.body["token"];
  EXPECT_TRUE(access::is_uuid(token));
  // 12 hours ahead, give or take the test's own run time.
  const std::string expected = access::iso_time(access::now_millis() + access::kSessionMillis);
  // Only the leading 15 characters are compared, so the test tolerates the clock moving on between
  // the call and this line unless it crosses a change in those characters.
  EXPECT_EQ(a.body["expires_at"].get<std::string>().substr(0, 15), expected.substr(0, 15));

  db::Result stored =
      query("SELECT token_digest FROM staff_sessions WHERE business_id = ?", {acc.business_id});
  ASSERT_EQ(stored.rows.size(), 1u);
  // The stored value equals token_digest(token) and differs from the token itself, so the raw
  // token is not what the table keeps.
  EXPECT_EQ(stored.rows[0].text(0), access::token_digest(token));
  EXPECT_NE(stored.rows[0].text(0), token);
}

// Device limit: each wrong PIN on till-1 answers attempts_left 4, 3, 2, 1, the fifth is answered
// throttled with retry_after 30, and from then on even the right PIN is throttled on that device.
TEST_P(RpcSessionTest, WrongPinsCountDownThenThrottleEvenTheRightPin) {
  Account acc = new_business("1234");
  for (int left = 4; left >= 1; --left) {
    Answer a = unlock(acc, "0000", "till-1");
    EXPECT_EQ(a.body, json({{"ok", false}, {"attempts_left", left}}));
  }
  Answer fifth = unlock(acc, "0000", "till-1");
  EXPECT_EQ(fifth.body, json({{"ok", false}, {"code", "throttled"}, {"retry_after", 30}}));
  Answer right = unlock(acc, "1234", "till-1");
  EXPECT_EQ(right.body["code"], "throttled");

  // Another till of the shop is not blocked by this one.
  EXPECT_EQ(unlock(acc, "1234", "till-2").body["ok"], true);

  // Once the block has passed the right PIN opens and the till's count starts over.
  exec("UPDATE pin_attempts SET blocked_until_ms = 0 WHERE business_id = ?", {acc.business_id});
  EXPECT_EQ(unlock(acc, "1234", "till-1").body["ok"], true);
  // An answer of 4 shows the earlier five failures no longer count against till-1.
  EXPECT_EQ(unlock(acc, "0000", "till-1").body["attempts_left"], 4);
}

// Thirty wrong PINs, each from a different device id, never reach any one device's limit of five.
// Even so, the business-wide count blocks for 900 seconds, and a device never seen before is then
// refused too, right PIN included.
TEST_P(RpcSessionTest, GuessingAcrossManyDeviceIdsMeetsTheBusinessLimit) {
  Account acc = new_business("1234");
  Answer last;
  for (int i = 0; i < 30; ++i) last = unlock(acc, "0000", "fake-" + std::to_string(i));
  EXPECT_EQ(last.body["code"], "throttled");
  EXPECT_EQ(last.body["retry_after"], 900);
  EXPECT_EQ(unlock(acc, "1234", "till-new").body["code"], "throttled");
}

// Each case ends the till-1 session in a different way. Fresh sessions on till-1 and till-2 are
// made per case so the cases share no state, and till-2 must stay open every time.
TEST_P(RpcSessionTest, EveryEndOfASessionLocksIt) {
  Account acc = new_business("1234");
  struct Case {
    std::string name;
    std::function<void(const Principal& till)> end;
  };
  const std::vector<Case> cases = {
      {"lock_session with p_token",
       [&](const Principal& t) {
         // Names the token in p_token while calling as the plain account, which carries no staff
         // token.
         call(acc.who, "lock_session", {{"p_token", *t.staff_token}});
       }},
      {"lock_session with the header", [&](const Principal& t) { call(t, "lock_session"); }},
      {"lock_device",
       [&](const Principal&) {
         call(acc.who, "lock_device", {{"p_device_id", "till-1"}});
       }},
      {"unlock by someone else on the same till",
       [&](const Principal&) { unlocked(acc, "1234", "till-1"); }},
      {"expiry",
       [&](const Principal&) {
         // Moves every till-1 session's expiry 1 ms into the past instead of waiting out the
         // session length.
         exec("UPDATE staff_sessions SET expires_at = ? WHERE device_id = 'till-1'",
              {access::iso_time(access::now_millis() - 1)});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Principal till = unlocked(acc, "1234", "till-1");
    Principal other = unlocked(acc, "1234", "till-2");
    ASSERT_FALSE(resolve(till).session_ended);
    // In the fourth case, a new unlock on the same device ends the session made a line earlier.
    c.end(till);
    EXPECT_TRUE(resolve(till).session_ended);
    EXPECT_FALSE(resolve(other).session_ended);
    // A write with the ended token gets a 400 whose message contains Locked.
    Answer refused =
        call(till, "save_staff", {{"p_name", "X"}, {"p_pin", "9876"}, {"p_permissions", {"sell"}}});
    EXPECT_EQ(refused.status, 400);
    EXPECT_NE(refused.body["message"].get<std::string>().find("Locked"), std::string::npos);
  }
}

// Every case resolves the account's business from the signed-in user. Whether there is staff and
// whether the session ended depends only on the token.
TEST_P(RpcSessionTest, ResolveForEveryTokenState) {
  Account acc = new_business("1234");
  Account other = new_business("1234");
  Principal live = unlocked(acc, "1234", "till-1");
  Principal foreign = unlocked(other, "1234", "till-9");

  access::Context ctx = resolve(live);
  EXPECT_EQ(ctx.business_id, acc.business_id);
  EXPECT_EQ(ctx.staff_id, acc.owner_id);
  EXPECT_TRUE(ctx.owner);
  EXPECT_TRUE(ctx.can("view_money"));
  EXPECT_FALSE(ctx.session_ended);

  struct Case {
    std::string name;
    std::optional<std::string> header, p_token;
    bool has_staff, ended;
  };
  // No token and an empty header give neither staff nor an ended session. Malformed, unknown and
  // another business's tokens count as ended, an upper-cased live token still matches, and p_token
  // takes precedence over the header.
  const std::vector<Case> cases = {
      {"no token", std::nullopt, std::nullopt, false, false},
      {"empty header", "", std::nullopt, false, false},
      {"not a uuid", "abc", std::nullopt, false, true},
      {"unknown uuid", access::new_uuid(), std::nullopt, false, true},
      {"another business's token", foreign.staff_token, std::nullopt, false, true},
      {"upper-case live token",
       [&] {
         std::string t = *live.staff_token;
         // The cast to unsigned char keeps std::toupper defined for bytes that would be negative
         // as char.
         for (char& ch : t) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
         return t;
       }(),
       std::nullopt, true, false},
      {"p_token wins over a stale header", access::new_uuid(), live.staff_token, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Principal who = acc.who;
    who.staff_token = c.header;
    access::Context got = resolve(who, c.p_token);
    EXPECT_EQ(got.has_staff(), c.has_staff);
    EXPECT_EQ(got.session_ended, c.ended);
    EXPECT_EQ(got.business_id, acc.business_id);
  }

  // A default Principal carrying a live token gets no business and an ended session, so the token
  // alone opens nothing.
  Principal anonymous;
  anonymous.staff_token = live.staff_token;
  access::Context anon = resolve(anonymous);
  EXPECT_FALSE(anon.business_id.has_value());
  EXPECT_TRUE(anon.session_ended);
}

TALLO_RPC_SUITE(RpcSessionTest);

}  // namespace
}  // namespace tallo::testing
