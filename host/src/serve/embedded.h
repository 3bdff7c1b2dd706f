// The interface files built into the executable, generated from web/dist when the
// host is built. Paths begin with "/".
#pragma once

#include <span>
#include <string_view>

namespace serve {

struct EmbeddedFile {
  std::string_view path;
  std::string_view media_type;
  std::string_view content;
  // 'sha256-…' sources of the inline scripts of an HTML document; empty otherwise.
  std::span<const std::string_view> script_digests;
};

// The generated table, sorted by path.
std::span<const EmbeddedFile> embedded_files();

// Whether the interface was built with a CAPTCHA site key: its index.html then
// carries kCaptchaMarker, which the interface build adds.
bool embedded_interface_uses_captcha();

inline constexpr std::string_view kCaptchaMarker = "<meta name=\"tallo-captcha\"";

}  // namespace serve
