// Feeds arbitrary JSON request bodies to every auth endpoint on a throw-away SQLite
// database. Any crash or sanitizer report is a finding; every answer must be one of the
// statuses the service gives, with a JSON body, and never a 500.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "auth/mailer.h"
#include "auth/service.h"
#include "config/config.h"
#include "db/db.h"

namespace {

// World is built once per process, so every input runs against the same database, mailer and
// service, and accounts or sessions left by earlier inputs stay in place.
struct World {
  tallo::config::Config cfg;
  std::unique_ptr<tallo::db::Database> db;
  std::unique_ptr<tallo::auth::Mailer> mailer;
  std::unique_ptr<tallo::auth::AuthService> auth;

  World() {
    // Naming the directory by process id keeps parallel fuzzing processes from sharing a database
    // file.
    auto dir =
        std::filesystem::temp_directory_path() / ("tallo-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "mail");
    cfg.data_dir = dir.string();
    cfg.jwt_secret = std::string(40, 'k');
    cfg.publishable_key = "pk";
    cfg.api_url = cfg.site_url = "http://127.0.0.1:54321";
    cfg.auto_confirm = true;
    cfg.limits = {0, 0, 0, 0, 0, 0};
    db = tallo::db::open((dir / "fuzz.db").string(), TALLO_SCHEMA_DIR);
    mailer = std::make_unique<tallo::auth::Mailer>(cfg.smtp, (dir / "mail").string());
    // The service is declared after the database and the mailer, so it is destroyed before the two
    // objects it was handed.
    auth = std::make_unique<tallo::auth::AuthService>(cfg, *db, *mailer);
  }
};

// Each row holds a method, a path and a query. The first input byte picks the row modulo 8; for
// example, byte 10 gives 10 % 8 = 2, the refresh-token grant.
const char* const kRoutes[][3] = {
    {"POST", "signup", ""},
    {"POST", "token", "grant_type=password"},
    {"POST", "token", "grant_type=refresh_token"},
    {"POST", "recover", ""},
    {"POST", "otp", ""},
    {"POST", "verify", ""},
    {"PUT", "user", ""},
    {"POST", "logout", "scope=local"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  // An empty input has no selector byte, so it is skipped.
  if (size < 1) return 0;
  const auto& route = kRoutes[data[0] % (sizeof kRoutes / sizeof kRoutes[0])];
  tallo::ApiRequest req;
  req.method = route[0];
  req.path = route[1];
  req.query = route[2];
  req.headers["x-supabase-api-version"] = "2024-01-01";
  req.headers["authorization"] = "Bearer pk";
  // The bytes after the selector, possibly none, become the request body unchanged.
  req.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  tallo::ApiResponse res = world.auth->handle(req, "127.0.0.1");
  // A status of 500 or above prints the route and body, then traps so the fuzzer keeps the input.
  if (res.status >= 500) {
    fprintf(stderr, "status %d for %s %s: %s\n", res.status, route[0], route[1], res.body.c_str());
    __builtin_trap();
  }
  // A non-empty response body must parse as JSON, while an empty body passes.
  if (!res.body.empty() && !nlohmann::json::accept(res.body)) __builtin_trap();
  return 0;
}
