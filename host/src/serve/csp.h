// The content security policy of the interface documents. The base policy is
// fixed at build time; every HTML response adds its own nonces and the digests of
// that document's inline scripts.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace serve {

class Policy {
 public:
  // `backend_origin` and `vendor_origin` are the build-time origins the page
  // talks to (for example "https://api.example.com"). The CAPTCHA provider's origin
  // is allowed only when the interface was built with a CAPTCHA site key.
  static Policy base(std::string_view backend_origin, std::string_view vendor_origin,
                     bool with_captcha);

  // Adds a source to a directive that exists in the policy.
  void add(std::string_view directive, std::string source);
  std::string text() const;

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> directives_;
};

// The WebSocket origin that matches an HTTP(S) origin ("https://x" → "wss://x").
std::string websocket_origin(std::string_view origin);

}  // namespace serve
