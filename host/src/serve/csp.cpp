/*
 * Builds the interface's content security policy as an ordered list of directives, each with its
 * sources, and renders it as header text. Policy::base fills the fixed directives from the two
 * origins and the CAPTCHA flag, add appends a source to a directive already listed, and text joins
 * them in insertion order.
 */
#include "serve/csp.h"

namespace serve {
namespace {

constexpr std::string_view kTurnstile = "https://challenges.cloudflare.com";

}  // namespace

std::string websocket_origin(std::string_view origin) {
  if (origin.starts_with("https://")) return "wss://" + std::string(origin.substr(8));
  if (origin.starts_with("http://")) return "ws://" + std::string(origin.substr(7));
  return std::string(origin);
}

Policy Policy::base(std::string_view backend_origin, std::string_view vendor_origin,
                    bool with_captcha) {
  Policy policy;
  policy.directives_ = {
      {"default-src", {"'self'"}},
      {"script-src", {"'self'", "'unsafe-inline'"}},
      {"style-src", {"'self'", "'unsafe-inline'"}},
      {"img-src", {"'self'", "data:", "blob:", "https:"}},
      {"font-src", {"'self'", "data:"}},
      {"connect-src",
       {"'self'", "http://localhost:8080", "ws://localhost:8080", std::string(backend_origin),
        websocket_origin(backend_origin), std::string(vendor_origin)}},
      {"frame-src", {}},
      {"media-src", {"'self'", "blob:"}},
      {"object-src", {"'none'"}},
      {"base-uri", {"'self'"}},
      {"form-action", {"'self'"}},
  };
  if (with_captcha) {
    for (const char* directive : {"script-src", "connect-src", "frame-src"}) {
      policy.add(directive, std::string(kTurnstile));
    }
  } else {
    // An empty frame-src would allow nothing anyway; say so in the standard way.
    policy.add("frame-src", "'none'");
  }
  return policy;
}

// A directive that is not already listed is silently ignored, so add cannot create new directives.
void Policy::add(std::string_view directive, std::string source) {
  for (auto& [name, sources] : directives_) {
    if (name == directive) {
      sources.push_back(std::move(source));
      return;
    }
  }
}

// For example, two directives render as "default-src 'self'; frame-src 'none'"; a directive with
// no sources renders as its name alone.
std::string Policy::text() const {
  std::string out;
  for (const auto& [name, sources] : directives_) {
    if (!out.empty()) out += "; ";
    out += name;
    for (const auto& source : sources) {
      out += ' ';
      out += source;
    }
  }
  return out;
}

}  // namespace serve
