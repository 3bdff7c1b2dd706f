/*
 * Builds the server Config from CLI11 flags and TALLO_* environment variables, then fills the
 * defaults that depend on other settings. `parse` registers the serve options and a `keys`
 * subcommand, parses, and splits --listen into host and port. It then takes secrets from the
 * environment only and derives db_url, api_url and site_url in that order, since each later
 * default uses earlier values. `origin_of` reduces a URL to its lower-cased scheme and authority.
 */
#include "config/cli.h"

#include <CLI/CLI.hpp>
#include <filesystem>

#include "config/secrets.h"

namespace tallo::config {
namespace {

bool split_listen(const std::string& listen, Config& c) {
  // Splits at the last colon so IPv6 hosts keep their own colons: "[::1]:8080" → host "::1" once
  // the brackets are removed, port 8080. ":8080" gives host 127.0.0.1.
  auto colon = listen.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = listen.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  try {
    size_t used = 0;
    int port = std::stoi(listen.substr(colon + 1), &used);
    // The port text must be used up entirely and fall within 0–65535. stoi throws on non-numbers
    // and overflow, and both become false.
    if (used != listen.size() - colon - 1 || port < 0 || port > 65535) return false;
    c.port = port;
  } catch (const std::exception&) {
    return false;
  }
  c.host = host.empty() ? "127.0.0.1" : host;
  return true;
}

// Each option falls back to its named variable when the flag is absent. Range checks turn
// out-of-range values into parse errors, and comma delimiters let one flag or variable carry
// several origins or redirect URLs.
void add_serve_options(CLI::App& app, Config& c, std::string& listen) {
  app.add_option("--listen", listen, "HOST:PORT to listen on")->envname("TALLO_LISTEN");
  app.add_option("--data", c.data_dir, "Data folder (database, secrets, mail, storage)")
      ->envname("TALLO_DATA");
  app.add_option("--db", c.db_url, "SQLite file or postgresql:// URL (default DATA/tallo.db)")
      ->envname("TALLO_DB_URL");
  app.add_option("--web", c.web_dir, "Built interface to serve at /")->envname("TALLO_WEB_DIR");
  app.add_option("--schema", c.schema_dir, "Folder of SQL migrations")->envname("TALLO_SCHEMA_DIR");
  app.add_option("--api-url", c.api_url, "Public base URL of this server (mail links)")
      ->envname("TALLO_API_URL");
  app.add_option("--site-url", c.site_url, "Where the interface lives (default redirect)")
      ->envname("TALLO_SITE_URL");
  app.add_option("--cors-origin", c.cors_origins, "Browser origin allowed to call (\"*\" = any)")
      ->envname("TALLO_CORS_ORIGINS")
      ->delimiter(',');
  app.add_option("--redirect-url", c.redirect_urls, "Extra allowed mail-link redirect target")
      ->envname("TALLO_REDIRECT_URLS")
      ->delimiter(',');
  app.add_option("--jwt-expiry", c.jwt_expiry_s, "Access token lifetime in seconds")
      ->envname("TALLO_JWT_EXPIRY")
      ->check(CLI::Range(30, 7 * 24 * 3600));
  app.add_option("--otp-expiry", c.otp_expiry_s, "Mail link and code lifetime in seconds")
      ->envname("TALLO_OTP_EXPIRY")
      ->check(CLI::Range(1, 7 * 24 * 3600));
  app.add_option("--refresh-reuse", c.refresh_reuse_s,
                 "Seconds a just-rotated refresh token still works (racing tabs)")
      ->envname("TALLO_REFRESH_REUSE")
      ->check(CLI::Range(0, 600));
  app.add_option("--smtp-url", c.smtp.url, "smtp:// or smtps:// server; none = DATA/mail")
      ->envname("TALLO_SMTP_URL");
  app.add_option("--smtp-user", c.smtp.user)->envname("TALLO_SMTP_USER");
  app.add_option("--smtp-from", c.smtp.from)->envname("TALLO_SMTP_FROM");
  app.add_option("--captcha-verify-url", c.captcha_verify_url)->envname("TALLO_CAPTCHA_VERIFY_URL");
  app.add_flag("--auto-confirm", c.auto_confirm, "Sign-ups need no confirmation mail")
      ->envname("TALLO_AUTO_CONFIRM");
  app.add_flag("--disable-signup", c.signup_disabled)->envname("TALLO_DISABLE_SIGNUP");
  auto& l = c.limits;
  app.add_option("--rate-sign-in", l.sign_in_per_5min, "Sign-ins per address per 5 minutes")
      ->envname("TALLO_RATE_SIGN_IN");
  app.add_option("--rate-refresh", l.refresh_per_5min)->envname("TALLO_RATE_REFRESH");
  app.add_option("--rate-verify", l.verify_per_5min)->envname("TALLO_RATE_VERIFY");
  app.add_option("--rate-otp", l.otp_per_5min)->envname("TALLO_RATE_OTP");
  app.add_option("--rate-email", l.email_per_hour, "Mails per hour")->envname("TALLO_RATE_EMAIL");
  app.add_option("--mail-interval", l.mail_interval_s, "Seconds between mails to one user")
      ->envname("TALLO_MAIL_INTERVAL");
  app.add_option("--threads", c.threads)->envname("TALLO_THREADS")->check(CLI::Range(2, 256));
}

}  // namespace

std::optional<Invocation> parse(int argc, char** argv, int& exit_code) {
  Invocation inv;
  Config& c = inv.config;
  std::string listen = "127.0.0.1:54321";
  CLI::App app{"Tallo POS backend"};
  add_serve_options(app, c, listen);
  auto* keys = app.add_subcommand("keys", "Print the publishable key (generated when missing)");
  // Binds the same data_dir field as the serve option, so the folder can also be given after the
  // subcommand.
  keys->add_option("--data", c.data_dir, "Data folder")->envname("TALLO_DATA");
  keys->add_flag("--jwt-secret", inv.print_jwt_secret, "Print the JWT secret instead");
  // Zero or one subcommand; no subcommand means serve.
  app.require_subcommand(0, 1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help as a ParseError too. app.exit prints the message and returns its exit
    // code, 0 for help.
    exit_code = app.exit(e);
    return std::nullopt;
  }
  // Runs for both commands, so a malformed listen value also stops `keys`.
  if (!split_listen(listen, c)) {
    fprintf(stderr, "tallo-server: --listen expects HOST:PORT, got \"%s\"\n", listen.c_str());
    exit_code = 2;
    return std::nullopt;
  }
  if (keys->parsed()) inv.command = Command::kKeys;
  // Secrets only through the environment, so they never show in a process list.
  if (const char* v = std::getenv("TALLO_PUBLISHABLE_KEY")) c.publishable_key = v;
  if (const char* v = std::getenv("TALLO_JWT_SECRET")) c.jwt_secret = v;
  if (const char* v = std::getenv("TALLO_SMTP_PASSWORD")) c.smtp.password = v;
  if (const char* v = std::getenv("TALLO_CAPTCHA_SECRET")) c.captcha_secret = v;
  // TALLO_SCHEMA_DIR here is a value compiled in, not read from the environment.
  if (c.schema_dir.empty()) c.schema_dir = TALLO_SCHEMA_DIR;
  if (c.db_url.empty()) c.db_url = (std::filesystem::path(c.data_dir) / "tallo.db").string();
  if (c.api_url.empty()) {
    std::string host = c.host == "0.0.0.0" || c.host == "::" ? "127.0.0.1" : c.host;
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    c.api_url = "http://" + host + ":" + std::to_string(c.port);
  }
  while (!c.api_url.empty() && c.api_url.back() == '/') c.api_url.pop_back();
  // Derived from api_url after its trailing slashes have been stripped, whether api_url was given
  // or built above.
  if (c.site_url.empty()) c.site_url = c.api_url;
  return inv;
}

std::string origin_of(const std::string& url) {
  auto scheme_end = url.find("://");
  if (scheme_end == std::string::npos || scheme_end == 0) return {};
  auto host_end = url.find_first_of("/?#", scheme_end + 3);
  std::string origin = url.substr(0, host_end);
  for (auto& ch : origin) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return origin;
}

}  // namespace tallo::config
