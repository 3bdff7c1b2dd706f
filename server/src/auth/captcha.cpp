/*
 * Asks a remote captcha verifier about a token and sorts the answer into three outcomes. The
 * secret, the token and the caller's IP are form-escaped and POSTed through curl, and the reply is
 * collected into a string. A transport failure, a non-200 status or a reply that is not a JSON
 * object gives kUnavailable. A boolean "success" of true gives kPassed. Anything else gives
 * kRejected, along with the verifier's error codes joined by ", ".
 */
#include "auth/captcha.h"

#include <curl/curl.h>

#include <nlohmann/json.hpp>

namespace tallo::auth {
namespace {

// This is curl's write callback. Returning a count other than size * n makes curl abort the
// transfer. The check runs before appending, so the body can grow past 64 KiB by one chunk.
size_t collect(char* ptr, size_t size, size_t n, void* userp) {
  auto* out = static_cast<std::string*>(userp);
  if (out->size() > 64 * 1024) return 0;  // a verdict is small; stop a runaway answer
  out->append(ptr, size * n);
  return size * n;
}

std::string form_escape(CURL* curl, const std::string& v) {
  // A null result from curl_easy_escape becomes an empty field value.
  char* e = curl_easy_escape(curl, v.c_str(), static_cast<int>(v.size()));
  std::string out = e ? e : "";
  curl_free(e);
  return out;
}

}  // namespace

CaptchaVerdict verify_captcha(const std::string& verify_url, const std::string& secret,
                              const std::string& token, const std::string& remote_ip) {
  using Outcome = CaptchaVerdict::Outcome;
  CURL* curl = curl_easy_init();
  if (!curl) return {Outcome::kUnavailable, {}};
  std::string form = "secret=" + form_escape(curl, secret) +
                     "&response=" + form_escape(curl, token) +
                     "&remoteip=" + form_escape(curl, remote_ip);
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, verify_url.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  // NOSIGNAL keeps the 10-second timeout from relying on signals, which matters when requests run
  // on several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  // The status must be read before curl_easy_cleanup frees the handle.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK || status != 200) return {Outcome::kUnavailable, {}};

  auto j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return {Outcome::kUnavailable, {}};
  // Only a JSON boolean true passes. "true" as a string, or the number 1, falls through to
  // kRejected.
  if (auto ok = j.find("success"); ok != j.end() && ok->is_boolean() && ok->get<bool>())
    return {Outcome::kPassed, {}};
  std::string codes;
  // Non-string entries are skipped. For example, ["a", 3, "b"] gives "a, b", and a missing list
  // gives an empty string.
  if (auto it = j.find("error-codes"); it != j.end() && it->is_array()) {
    for (const auto& c : *it) {
      if (!c.is_string()) continue;
      if (!codes.empty()) codes += ", ";
      codes += c.get<std::string>();
    }
  }
  return {Outcome::kRejected, codes};
}

}  // namespace tallo::auth
