// POST /recover and POST /otp, and the mails they send.
#include <cmath>

#include "auth/errors.h"
#include "auth/service.h"
#include "auth/tokens.h"
#include "http/query.h"

namespace tallo::auth {
namespace {

// The subject, opening sentence and link prompt of the mail for one OtpKind.
struct Wording {
  const char* subject;
  const char* lead;
  const char* action;
};

Wording wording(OtpKind kind) {
  switch (kind) {
    case OtpKind::kSignup:
      return {"Confirm your signup", "Confirm your e-mail address for Tallo.",
              "Open this link to confirm your account:"};
    case OtpKind::kRecovery:
      return {"Reset your password", "Someone asked to reset the password of your Tallo account.",
              "Open this link to choose a new password:"};
    case OtpKind::kMagicLink:
      return {"Your sign-in code", "Here is your code for Tallo.", "Open this link to sign in:"};
  }
  // Reached only for a value outside the listed enumerators.
  return {"Tallo", "", ""};
}

bool is_loopback_origin(const std::string& origin) {
  for (const char* host : {"127.0.0.1", "localhost", "[::1]"}) {
    auto at = origin.find("://");
    if (at == std::string::npos) return false;
    std::string rest = origin.substr(at + 3);
    std::string h = rest.substr(0, rest[0] == '[' ? rest.find(']') + 1 : rest.find(':'));
    if (h == host) return true;
  }
  return false;
}

// Returns the text before "://", or the whole string when that is absent.
std::string scheme_of(const std::string& url) {
  return url.substr(0, url.find("://"));
}

}  // namespace

// Falls back to site_url when the redirect is missing, empty, over 2048 characters, contains
// whitespace, or has a non-http(s) origin. A redirect is accepted when its origin is the site's or
// the API's, when both it and the site are loopback with the same scheme, or when a redirect_urls
// or cors_origins entry has that origin; "*" entries never match.
std::string AuthService::redirect_target(const ApiRequest& req) const {
  auto wanted = http::query_param(req.query, "redirect_to");
  if (!wanted || wanted->empty() || wanted->size() > 2048) return cfg_.site_url;
  if (wanted->find_first_of("\r\n\t ") != std::string::npos) return cfg_.site_url;
  std::string origin = config::origin_of(*wanted);
  if (origin.empty() || (scheme_of(origin) != "http" && scheme_of(origin) != "https"))
    return cfg_.site_url;
  std::string site = config::origin_of(cfg_.site_url);
  if (origin == site || origin == config::origin_of(cfg_.api_url)) return *wanted;
  if (is_loopback_origin(origin) && is_loopback_origin(site) &&
      scheme_of(origin) == scheme_of(site))
    return *wanted;
  for (const auto* list : {&cfg_.redirect_urls, &cfg_.cors_origins}) {
    for (const auto& allowed : *list) {
      if (allowed != "*" && config::origin_of(allowed) == origin) return *wanted;
    }
  }
  return cfg_.site_url;
}

// Checks the per-user interval, then the global "email" bucket, then issues the proof and updates
// u's timestamps only in memory, so the caller must persist u afterwards.
Mail AuthService::prepare_otp_mail(db::Connection& c, User& u, OtpKind kind,
                                   const std::string& redirect_to) {
  int64_t now = micros_now();
  const int64_t interval = int64_t{cfg_.limits.mail_interval_s} * 1000000;
  if (u.last_mail_at && now - *u.last_mail_at < interval) {
    // Example: with an interval of 60 s and the last mail 12.3 s ago, 47.7 s remain, and ceil
    // makes "after 48 seconds".
    auto wait = static_cast<long long>(std::ceil((interval - (now - *u.last_mail_at)) / 1e6));
    fail(429, "over_email_send_rate_limit",
         "For security purposes, you can only request this after " + std::to_string(wait) +
             " seconds.");
  }
  // One key is shared by all users. now is in µs and the limiter expects ms, hence the division by
  // 1000.
  if (!limiter_.allow("email", cfg_.limits.email_per_hour, 3600, now / 1000))
    fail(429, "over_email_send_rate_limit", "email rate limit exceeded");

  IssuedOtp otp = issue_otp(c, u.id, kind, now);
  u.last_mail_at = now;
  if (kind == OtpKind::kRecovery)
    u.recovery_sent_at = now;
  else
    u.confirmation_sent_at = now;
  u.updated_at = now;

  std::string link = cfg_.api_url + "/auth/v1/verify?token=" + otp.link_token +
                     "&type=" + kind_name(kind) + "&redirect_to=" + http::form_encode(redirect_to);
  // At least 1. For example, an otp_expiry_s of 30 gives 0 and is shown as 1 minute, and 3600
  // gives 60 minutes.
  int minutes = std::max(1, cfg_.otp_expiry_s / 60);
  Wording w = wording(kind);
  std::string text = std::string(w.lead) + "\n\n" + w.action + "\n" + link +
                     "\n\nOr enter this code: " + otp.code +
                     "\n\nThe link and the code work once and expire in " +
                     std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes") +
                     ". If you did not ask for this, you can ignore this mail.\n";
  return Mail{u.email, w.subject, text};
}

// Called outside the db_.write callbacks, so the issued proof is already written when sending
// fails. The mailer's exception is logged and becomes a 500 AuthFailure.
void AuthService::deliver(const Mail& mail) {
  try {
    mailer_.send(mail);
  } catch (const std::exception& e) {
    fprintf(stderr, "auth: sending mail failed: %s\n", e.what());
    fail(500, "unexpected_failure", "Error sending the e-mail");
  }
}

ApiResponse AuthService::recover(Call& call) {
  require_captcha(call);
  limit("otp", call.ip, cfg_.limits.otp_per_5min);
  std::string email = require_email(call.body, "Password recovery requires an email");
  std::string redirect = redirect_target(call.req);
  std::optional<Mail> mail;
  db_.write([&](db::Connection& c) {
    auto user = find_user_by_email(c, email);
    if (!user) return;  // same answer either way: no one learns which addresses exist
    mail = prepare_otp_mail(c, *user, OtpKind::kRecovery, redirect);
    update_user(c, *user);
  });
  // The reply is the same empty object whether or not a mail went out.
  if (mail) deliver(*mail);
  return json(200, nlohmann::json::object());
}

ApiResponse AuthService::otp(Call& call) {
  require_captcha(call);
  limit("otp", call.ip, cfg_.limits.otp_per_5min);
  std::string email = require_email(call.body, "An email address is required");
  bool create_user = true;
  // An absent or null create_user means true, and any other non-boolean value is refused.
  if (auto cu = call.body.find("create_user"); cu != call.body.end() && !cu->is_null()) {
    if (!cu->is_boolean()) fail(400, "validation_failed", "create_user must be true or false");
    create_user = cu->get<bool>();
  }
  nlohmann::json meta = nlohmann::json::object();
  // data is used as metadata only when it is an object; other types are ignored.
  if (auto d = call.body.find("data"); d != call.body.end() && d->is_object()) meta = *d;
  std::string redirect = redirect_target(call.req);
  std::optional<Mail> mail;
  db_.write([&](db::Connection& c) {
    int64_t now = micros_now();
    auto user = find_user_by_email(c, email);
    if (!user) {
      // These refusals come before any insert, so no user is created.
      if (!create_user) fail(422, "otp_disabled", "Signups not allowed for otp");
      if (cfg_.signup_disabled)
        fail(422, "signup_disabled", "Signups not allowed for this instance");
      User u;
      u.id = uuid_v4();
      u.email = email;
      u.user_meta = meta;
      u.identity_id = uuid_v4();
      u.created_at = u.updated_at = now;
      insert_user(c, u);
      user = u;
    }
    // Users who are not confirmed, including one just inserted, get a signup proof; confirmed
    // users get a magic link.
    OtpKind kind = user->confirmed() ? OtpKind::kMagicLink : OtpKind::kSignup;
    mail = prepare_otp_mail(c, *user, kind, redirect);
    update_user(c, *user);
  });
  // mail is always set here, because every path in the callback either fails or calls
  // prepare_otp_mail.
  deliver(*mail);
  return json(200, nlohmann::json::object());
}

}  // namespace tallo::auth
