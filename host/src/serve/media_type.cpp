/*
 * Picks the media type of an embedded file, first from its leading bytes and then from its
 * lower-cased extension. sniff and by_extension are small ordered tables scanned from the top, and
 * the first matching entry wins. SVG files skip sniffing; a name without a dot, or with an unknown
 * extension, ends at application/octet-stream.
 */
#include "serve/media_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace serve {
namespace {

bool starts_with_bytes(std::string_view content, std::string_view signature) {
  // Content shorter than the signature is compared whole, so it can never match.
  return content.substr(0, signature.size()) == signature;
}

std::string_view sniff(std::string_view content) {
  using namespace std::string_view_literals;
  // The sv literals keep embedded NUL bytes that a plain C string would cut short.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kSignatures{{
      {"wOFF"sv, "font/woff"sv},
      {"wOF2"sv, "font/woff2"sv},
      {"\x00\x01\x00\x00"sv, "font/ttf"sv},
      {"OTTO"sv, "font/otf"sv},
      {"ttcf"sv, "font/collection"sv},
      {"\xFF\xD8\xFF"sv, "image/jpeg"sv},
      {"\x89PNG\r\n\x1A\n"sv, "image/png"sv},
  }};
  for (const auto& [signature, type] : kSignatures) {
    if (starts_with_bytes(content, signature)) return type;
  }
  return {};
}

std::string_view by_extension(std::string_view extension) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kTable{{
      {"html", "text/html"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"css", "text/css"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"csv", "text/csv"},
      {"txt", "text/plain"},
      {"svg", "image/svg+xml"},
      {"ico", "image/vnd.microsoft.icon"},
      {"mp4", "video/mp4"},
      {"rtf", "application/rtf"},
      {"bin", "application/octet-stream"},
      // What the interface build also emits; only reached when sniffing failed.
      {"webmanifest", "application/manifest+json"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"wasm", "application/wasm"},
  }};
  for (const auto& [known, type] : kTable) {
    if (known == extension) return type;
  }
  return "application/octet-stream";
}

}  // namespace

std::string_view media_type(std::string_view path, std::string_view content) {
  // With no '/', npos + 1 wraps to 0 and the whole path is the name; "/a/Logo.PNG" gives the name
  // "Logo.PNG" and the extension "png".
  std::string_view name = path.substr(path.find_last_of('/') + 1);
  // A leading dot counts as the separator: ".env" has the extension "env" and gets the default
  // type.
  auto dot = name.find_last_of('.');
  std::string extension;
  if (dot != std::string_view::npos) {
    extension = std::string(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  }
  if (extension != "svg") {
    std::string_view sniffed = sniff(content);
    if (!sniffed.empty()) return sniffed;
  }
  // This check comes after sniffing, so a font stored without an extension still gets its font
  // type.
  if (dot == std::string_view::npos) return "application/octet-stream";
  return by_extension(extension);
}

}  // namespace serve
