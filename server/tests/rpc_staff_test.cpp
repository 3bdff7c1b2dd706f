// Saving people: who may grant what, PINs, locations, and which changes end a person's
// sessions; and the list and revocation of signed-in tills.
#include "rpc_fixture.h"

namespace tallo::testing {
namespace {

// Every test starts from a fresh business whose owner has unlocked on owner-till, so owner_
// carries a live staff token.
class RpcStaffTest : public RpcTest {
 protected:
  void SetUp() override {
    RpcTest::SetUp();
    // A skipped backend leaves no database behind, so the setup calls must not run.
    if (IsSkipped()) return;
    acc_ = new_business("1234");
    owner_ = unlocked(acc_, "1234", "owner-till");
  }

  // Builds save_staff arguments. A null id means a new person. A null PIN is refused for a new
  // person but keeps the existing PIN on an edit, as the cases below show.
  json person(const std::optional<std::string>& id, const std::string& name, json perms,
              const json& pin, const json& store = nullptr, bool active = true) {
    return {{"p_id", id ? json(*id) : json()},
            {"p_name", name},
            {"p_permissions", perms},
            {"p_pin", pin},
            {"p_store", store},
            {"p_active", active}};
  }

  // Saves a new person as `by` and returns their id, or an empty string when the save failed (the
  // EXPECT_EQ records that failure).
  std::string add(const Principal& by, const std::string& name, json perms,
                  const std::string& pin) {
    Answer a = call(by, "save_staff", person(std::nullopt, name, perms, pin));
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body.value("id", "");
  }

  Account acc_;
  Principal owner_;
};

TEST_P(RpcStaffTest, NewPersonUnlocksWithTheirPinAndAccess) {
  // 24680 has five digits, inside the 4-to-8 range.
  const std::string id = add(owner_, "Thoko", {"view_sales", "sell", "view_money"}, "24680");
  Answer a = call(acc_.who, "unlock_with_pin", {{"p_pin", "24680"}, {"p_device_id", "till-2"}});
  ASSERT_EQ(a.body["ok"], true) << a.raw;
  EXPECT_EQ(a.body["id"], id);
  EXPECT_EQ(a.body["owner"], false);
  // Change includes view: the stored list keeps one code per area.
  EXPECT_EQ(a.body["permissions"], json({"sell", "view_money"}));
  Principal thoko = acc_.who;
  thoko.staff_token = a.body["token"];
  access::Context ctx = resolve(thoko);
  // view_sales is still granted through sell, although it is not in the stored list.
  EXPECT_TRUE(ctx.can("view_sales"));
  // Holding view_money does not grant money.
  EXPECT_FALSE(ctx.can("money"));
}

// Each refusal is a 400 with a fixed message. Setup adds a manager holding staff, stock and
// view_sales, a Boss holding more, and a Clerk whose PIN 4444 is then taken. It also archives the
// setup store.
TEST_P(RpcStaffTest, Refusals) {
  const std::string store = acc_.store_id;
  add(owner_, "Manager", {"staff", "stock", "view_sales"}, "1111");
  Principal manager = unlocked(acc_, "1111", "manager-till");
  const std::string manager_id = *resolve(manager).staff_id;
  const std::string boss = add(owner_, "Boss", {"money", "staff"}, "3333");
  const std::string clerk = add(owner_, "Clerk", {"view_sales"}, "4444");
  // After archiving, the setup store and a random UUID both get the same location message.
  exec("UPDATE stores SET archived_at = ? WHERE id = ?",
       {access::iso_time(access::now_millis()), store});
  const std::string missing = access::new_uuid();

  struct Case {
    std::string name;
    const Principal* by;
    json args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a new person needs a PIN", &owner_, person(std::nullopt, "A", {"sell"}, nullptr),
       "PIN is required"},
      {"PIN digits", &owner_, person(std::nullopt, "A", {"sell"}, "12"),
       "PIN must be 4 to 8 digits"},
      {"shared PIN", &owner_, person(std::nullopt, "A", {"sell"}, "4444"),
       "Someone in this business already uses that PIN. Choose another."},
      {"no access at all", &owner_, person(std::nullopt, "A", json::array(), "5555"),
       "Tick at least one kind of access, or switch this person off instead."},
      {"unknown code", &owner_, person(std::nullopt, "A", {"admin"}, "5555"),
       "Unknown permission: admin"},
      {"empty name", &owner_, person(std::nullopt, " ", {"sell"}, "5555"), "Name is required"},
      {"archived location", &owner_, person(std::nullopt, "A", {"sell"}, "5555", store),
       "That location is not open in this business."},
      {"unknown location", &owner_, person(std::nullopt, "A", {"sell"}, "5555", missing),
       "That location is not open in this business."},
      {"unknown person", &owner_, person(missing, "A", {"sell"}, nullptr),
       "That person is no longer on this business."},
      {"manager grants what they lack", &manager, person(std::nullopt, "A", {"sell"}, "5555"),
       "You can only grant access you already hold."},
      {"manager edits someone with more access", &manager, person(boss, "Boss", {"stock"}, nullptr),
       "You can only change people whose access you already hold."},
      {"manager edits the owner", &manager, person(acc_.owner_id, "Me", {"stock"}, nullptr),
       "Only the owner can change the owner's details."},
      {"manager switches themself off", &manager,
       person(manager_id, "Manager", {"staff", "stock"}, nullptr, nullptr, false),
       "You cannot switch off your own sign-in."},
      {"manager drops their own staff access", &manager,
       person(manager_id, "Manager", {"view_staff", "stock"}, nullptr),
       "You cannot change your own staff access."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer a = call(*c.by, "save_staff", c.args);
    EXPECT_EQ(a.status, 400) << a.raw;
    EXPECT_EQ(a.body["message"], c.message);
  }

  // Without staff access the write is refused as a row-level refusal.
  Principal clerk_till = unlocked(acc_, "4444", "clerk-till");
  // Clerk holds only view_sales, so the write is refused as a row-level security failure: a 403
  // with SQLSTATE 42501, on both backends.
  Answer a = call(clerk_till, "save_staff", person(clerk, "Clerk", {"sell"}, nullptr));
  EXPECT_EQ(a.status, 403);
  EXPECT_EQ(a.body["code"], "42501");
  EXPECT_NE(a.body["message"].get<std::string>().find("new row violates row-level security policy"),
            std::string::npos);
}

// The cases build on each other. Only a name change leaves Thoko's till open; changing
// permissions, location, PIN or active ends it. The owner's till stays open throughout.
TEST_P(RpcStaffTest, ChangingAccessEndsThatPersonsTillsOnly) {
  const std::string id = add(owner_, "Thoko", {"sell"}, "2468");
  struct Case {
    std::string name;
    json args;
    bool ends;
  };
  const std::vector<Case> cases = {
      {"name only", person(id, "Thoko B", {"sell"}, nullptr), false},
      {"permissions", person(id, "Thoko B", {"sell", "view_stock"}, nullptr), true},
      {"location", person(id, "Thoko B", {"sell", "view_stock"}, nullptr, acc_.store_id), true},
      {"new PIN", person(id, "Thoko B", {"sell", "view_stock"}, "8642", acc_.store_id), true},
      {"switched off", person(id, "Thoko B", {"sell", "view_stock"}, nullptr, acc_.store_id, false),
       true},
  };
  std::string pin = "2468";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Thoko is switched back on before each case so she can unlock; after the loop she stays off
    // from the last case.
    exec("UPDATE staff SET active = ? WHERE id = ?", {true, id});
    Principal thoko = unlocked(acc_, pin, "thoko-till");
    Answer a = call(owner_, "save_staff", c.args);
    ASSERT_EQ(a.status, 200) << a.raw;
    // Tracks the new PIN so that later unlocks use 8642 after the new-PIN case.
    if (c.args["p_pin"].is_string()) pin = c.args["p_pin"];
    EXPECT_EQ(resolve(thoko).session_ended, c.ends);
    EXPECT_FALSE(resolve(owner_).session_ended);
  }
  // Switched off: the PIN no longer opens a till.
  Answer off = call(acc_.who, "unlock_with_pin", {{"p_pin", pin}, {"p_device_id", "thoko-till"}});
  // By now the PIN is 8642, and it is refused because the last case switched Thoko off.
  EXPECT_EQ(off.body["ok"], false);
}

// The owner asks to be limited to sell, tied to the store and switched off. The call succeeds, but
// only the name is stored: active stays true and store_id stays null.
TEST_P(RpcStaffTest, OwnerStaysUnlimited) {
  Answer a = call(owner_, "save_staff",
                  person(acc_.owner_id, "Chikondi Banda", {"sell"}, nullptr, acc_.store_id, false));
  ASSERT_EQ(a.status, 200) << a.raw;
  db::Result r = query("SELECT name, active, store_id FROM staff WHERE id = ?", {acc_.owner_id});
  EXPECT_EQ(r.rows[0].text(0), "Chikondi Banda");
  EXPECT_TRUE(r.rows[0].boolean(1));
  EXPECT_TRUE(r.rows[0].is_null(2));
  access::Context ctx = resolve(owner_);
  EXPECT_TRUE(ctx.owner);
  EXPECT_FALSE(ctx.session_ended);
}

// account_devices lists both live sessions and marks only the caller's own device as current.
// Someone without staff access gets an empty list rather than an error.
TEST_P(RpcStaffTest, SignedInTillsAndRevocation) {
  add(owner_, "Thoko", {"sell"}, "2468");
  Principal thoko = unlocked(acc_, "2468", "thoko-till");
  Answer list = call(owner_, "account_devices");
  ASSERT_EQ(list.status, 200) << list.raw;
  ASSERT_EQ(list.body.size(), 2u);
  for (const auto& row : list.body) {
    EXPECT_EQ(row["is_current"], row["device_id"] == "owner-till");
    EXPECT_TRUE(row.contains("expires_at"));
    EXPECT_TRUE(row.contains("created_at"));
  }
  // Someone without staff access sees no tills.
  EXPECT_EQ(call(thoko, "account_devices").body, json::array());

  // Revoking answers 204 with no body, ends Thoko's session and removes it from the list.
  Answer r = call(owner_, "revoke_device", {{"p_device_id", "thoko-till"}});
  EXPECT_EQ(r.status, 204) << r.raw;
  EXPECT_TRUE(resolve(thoko).session_ended);
  EXPECT_EQ(call(owner_, "account_devices").body.size(), 1u);
  Principal again = unlocked(acc_, "2468", "thoko-till");
  // Thoko holds only sell, so revoking the owner's till is refused with 403.
  EXPECT_EQ(call(again, "revoke_device", {{"p_device_id", "owner-till"}}).status, 403);
}

TALLO_RPC_SUITE(RpcStaffTest);

}  // namespace
}  // namespace tallo::testing
