/*
 * Checks addresses before they leave the till and registers the open_external command, which hands
 * an accepted address to the desktop. The command's rule trims the address and requires a
 * lower-case web or mail scheme, while the link-click rule accepts the scheme in any case, also
 * allows tel:, and does no trimming.
 */
#include "tools/open_external.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "bridge/rejected.h"

namespace tools {
namespace {

bool has_forbidden_character(std::string_view url) {
  // The explicit length of 4 keeps the NUL in the set; a plain C string would end just before it.
  return url.find_first_of(std::string_view("\"\n\r\0", 4)) != std::string_view::npos;
}

std::string_view trim(std::string_view text) {
  auto is_space = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::string> accepted_external_url(std::string_view url) {
  std::string_view trimmed = trim(url);
  static constexpr std::array<std::string_view, 3> kSchemes{"https://", "http://", "mailto:"};
  bool web_or_mail = std::any_of(kSchemes.begin(), kSchemes.end(),
                                 [&](std::string_view s) { return trimmed.starts_with(s); });
  if (!web_or_mail || has_forbidden_character(trimmed)) return std::nullopt;
  return std::string(trimmed);
}

bool accepted_link_click(std::string_view url) {
  // Without a ':', find gives npos and npos + 1 wraps to 0, which leaves an empty scheme that
  // matches nothing.
  std::string scheme(url.substr(0, url.find(':') + 1));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  bool known = scheme == "http:" || scheme == "https:" || scheme == "mailto:" || scheme == "tel:";
  return known && !has_forbidden_character(url);
}

void register_open_external(bridge::Dispatcher& dispatcher, platform::Desktop& desktop) {
  dispatcher.add("open_external", bridge::Runs::kMainThread, [&desktop](const bridge::Args& args) {
    std::optional<std::string> url = accepted_external_url(args.string("url"));
    if (!url) {
      throw bridge::Rejected("only web links can be opened outside the till");
    }
    // An error returned by open_uri becomes the rejection text.
    if (auto error = desktop.open_uri(*url)) throw bridge::Rejected(*error);
    return bridge::Json();
  });
}

}  // namespace tools
