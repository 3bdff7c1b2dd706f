// CAPTCHA token check against a Turnstile-style "siteverify" address: a form POST of
// secret, response and remoteip, answered {"success":bool,"error-codes":[...]}.
#pragma once

#include <string>

namespace tallo::auth {

struct CaptchaVerdict {
  enum class Outcome { kPassed, kRejected, kUnavailable } outcome;
  std::string error_codes;  // the provider's codes joined by ", " when rejected
};

CaptchaVerdict verify_captcha(const std::string& verify_url, const std::string& secret,
                              const std::string& token, const std::string& remote_ip);

}  // namespace tallo::auth
