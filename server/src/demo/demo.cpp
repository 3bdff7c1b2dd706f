/*
 * Runs the demo subcommand. It parses options with CLI11, checks a given password and PINs, and
 * fills in any that are missing from libsodium's random source. It then opens the database and
 * calls create_account, create_business and stock_shop in that order, then prints the credentials.
 * Option errors are reported through app.exit. Later failures print to standard error and answer
 * 1.
 */
#include "demo/demo.h"

#include <sodium.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "db/db.h"
#include "demo/shop.h"
#include "rpc/pin.h"

namespace tallo::demo {
namespace {

// No 0/O or 1/l/I, so a printed password can be typed back without doubt.
constexpr std::string_view kPasswordAlphabet =
    "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// Draws 16 characters uniformly from the alphabet. The whole string is redrawn until it holds a
// lowercase letter and a digit, so it also meets the rules of check_password.
std::string random_password() {
  for (;;) {
    std::string p;
    for (int i = 0; i < 16; ++i)
      p += kPasswordAlphabet[randombytes_uniform(kPasswordAlphabet.size())];
    const bool letter = p.find_first_of("abcdefghijkmnopqrstuvwxyz") != std::string::npos;
    const bool digit = p.find_first_of("23456789") != std::string::npos;
    if (letter && digit) return p;
  }
}

// randombytes_uniform(10000) gives 0 to 9999, and left zero-padding makes four digits, so 42
// becomes "0042". The draw repeats until the PIN is new to taken, where it is then recorded.
std::string random_pin(std::set<std::string>& taken) {
  for (;;) {
    std::string pin = std::to_string(randombytes_uniform(10000));
    pin.insert(0, 4 - pin.size(), '0');
    if (taken.insert(pin).second) return pin;
  }
}

// Requires a length of 8 to 72 and at least one ASCII letter and one digit. ValidationError is a
// CLI11 ParseError, so run() reports it the same way as a parse error.
void check_password(const std::string& p) {
  const bool letter =
      p.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos;
  const bool digit = p.find_first_of("0123456789") != std::string::npos;
  if (p.size() < 8 || p.size() > 72 || !letter || !digit) {
    throw CLI::ValidationError("--password",
                               "use 8 to 72 characters with at least one letter and one number");
  }
}

}  // namespace

int run(int argc, char** argv) {
  CLI::App app{"Fill a database with a demo business to try the till on", "tallo-server demo"};
  std::string data_dir;
  std::string db_url;
  std::string schema_dir = TALLO_SCHEMA_DIR;
  Secrets s{"owner@demo.tallo.test", "", "", "", ""};
  app.add_option("--data", data_dir, "Data folder of the server")->required();
  app.add_option("--db", db_url, "SQLite file or postgresql:// URL (default DATA/tallo.db)");
  app.add_option("--schema", schema_dir, "Folder of SQL migrations");
  app.add_option("--email", s.email, "E-mail of the demo account");
  app.add_option("--password", s.password, "Account password (generated when not given)");
  app.add_option("--owner-pin", s.owner_pin, "Owner PIN, 4 to 8 digits (generated when not given)");
  app.add_option("--manager-pin", s.manager_pin, "Manager PIN (generated when not given)");
  app.add_option("--cashier-pin", s.cashier_pin, "Cashier PIN (generated when not given)");
  size_t item_count = 200;
  app.add_option("--items", item_count,
                 "Items in the main store, 1 to 100000 (a large store for "
                 "benchmarks; the branch carries three in five)")
      ->check(CLI::Range(1, 100000));
  try {
    app.parse(argc, argv);
    if (!s.password.empty()) check_password(s.password);
    std::set<std::string> given;
    // Given PINs are checked here, for format and against each other; generated ones are kept
    // apart from them later through taken.
    for (auto [flag, pin] :
         {std::pair{"--owner-pin", &s.owner_pin}, std::pair{"--manager-pin", &s.manager_pin},
          std::pair{"--cashier-pin", &s.cashier_pin}}) {
      if (pin->empty()) continue;
      if (!rpc::is_pin(*pin)) throw CLI::ValidationError(flag, "a PIN is 4 to 8 digits");
      // A PIN finds its person, so two people cannot share one.
      if (!given.insert(*pin).second)
        throw CLI::ValidationError(flag, "each person needs their own PIN");
    }
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }

  // libsodium must be initialised before randombytes_uniform draws the password and PINs below.
  if (sodium_init() < 0) {
    std::fprintf(stderr, "tallo-server demo: libsodium could not start\n");
    return 1;
  }
  // taken starts with the given PINs, so each generated PIN differs from them and from the others
  // generated.
  std::set<std::string> taken = {s.owner_pin, s.manager_pin, s.cashier_pin};
  if (s.password.empty()) s.password = random_password();
  for (std::string* pin : {&s.owner_pin, &s.manager_pin, &s.cashier_pin}) {
    if (pin->empty()) *pin = random_pin(taken);
  }

  try {
    std::filesystem::create_directories(data_dir);
    // Without --db, the database is tallo.db inside the data folder, which was just created.
    if (db_url.empty()) db_url = (std::filesystem::path(data_dir) / "tallo.db").string();
    auto db = db::open(db_url, schema_dir);
    const std::string user_id = create_account(*db, s);
    const ShopIds ids = create_business(*db, user_id, s);
    // The order is required: create_business needs the account's user id, and stock_shop needs the
    // stores and owner it returns.
    stock_shop(*db, ids, item_count);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tallo-server demo: %s\n", e.what());
    return 1;
  }
  std::printf(
      "Demo business \"Mwayi General Store\" is ready.\n"
      "  Account:   %s\n"
      "  Password:  %s\n"
      "  Owner PIN: %s  (Mwayi Banda, everything)\n"
      "  Manager:   %s  (Mercy Phiri, stock and staff, views sales and money)\n"
      "  Cashier:   %s  (Kondwani Mvula, sells at Area 3 Branch)\n",
      s.email.c_str(), s.password.c_str(), s.owner_pin.c_str(), s.manager_pin.c_str(),
      s.cashier_pin.c_str());
  return 0;
}

}  // namespace tallo::demo
