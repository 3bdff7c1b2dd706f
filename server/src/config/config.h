// Server settings, read from flags and TALLO_* environment variables. Secrets that
// are not given are generated once into the data folder (see secrets.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tallo::config {

struct Smtp {
  std::string url;  // smtp://host:587 or smtps://host:465; empty = write mail to DATA/mail
  std::string user;
  std::string password;
  std::string from = "Tallo <no-reply@tallo.local>";
};

// Per-address request budgets (requests per five minutes) and mail budgets.
struct RateLimits {
  int sign_in_per_5min = 30;   // password grants and sign-ups
  int refresh_per_5min = 150;  // refresh-token grants
  int verify_per_5min = 30;    // code and link checks
  int otp_per_5min = 30;       // one-time codes, recovery mails
  int email_per_hour = 30;     // mails sent by the whole server
  int mail_interval_s = 60;    // least time between two mails to one user
};

struct Config {
  std::string host = "127.0.0.1";
  int port = 54321;
  std::string data_dir = "data";
  std::string db_url;   // default: DATA/tallo.db
  std::string web_dir;  // built interface; empty = not served
  std::string schema_dir;

  std::string publishable_key;
  std::string jwt_secret;
  int jwt_expiry_s = 3600;
  int otp_expiry_s = 3600;
  int refresh_reuse_s = 10;

  std::string api_url;                     // public base URL of this server, used in mail links
  std::string site_url;                    // where the interface lives; default redirect target
  std::vector<std::string> cors_origins;   // origins allowed to call from a browser
  std::vector<std::string> redirect_urls;  // extra redirect targets for mail links

  Smtp smtp;
  std::string captcha_secret;  // empty = no CAPTCHA check
  std::string captcha_verify_url = "https://challenges.cloudflare.com/turnstile/v0/siteverify";
  bool auto_confirm = false;
  bool signup_disabled = false;
  RateLimits limits;

  size_t max_body_bytes = 1 << 20;
  size_t max_header_bytes = 8 << 10;
  // A keep-alive connection holds its worker between requests, so there must be more
  // workers than the clients that keep connections open.
  int threads = 64;
};

// The desktop host serves the interface from this private origin.
inline constexpr const char* kHostOrigin = "tallo://app";

// Origin ("scheme://host[:port]") of an absolute URL; empty when it has none.
std::string origin_of(const std::string& url);

}  // namespace tallo::config
