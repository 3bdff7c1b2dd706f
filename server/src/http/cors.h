// Cross-origin rules for browsers: an allow-list of origins (the desktop host's
// private origin, the site and any configured ones), or any origin when "*" is listed.
// Allowed origins are echoed with "Vary: Origin"; others get no CORS headers at all,
// so the browser blocks the call.
#pragma once

#include <map>
#include <set>
#include <string>

namespace tallo::http {

class Cors {
 public:
  explicit Cors(const std::set<std::string>& origins);

  bool allowed(const std::string& origin) const;
  // Headers for the answer to an OPTIONS preflight.
  std::map<std::string, std::string> preflight(const std::string& origin,
                                               const std::string& request_headers) const;
  // Headers added to every actual answer.
  std::map<std::string, std::string> actual(const std::string& origin) const;

 private:
  std::set<std::string> origins_;
  bool any_ = false;
};

}  // namespace tallo::http
