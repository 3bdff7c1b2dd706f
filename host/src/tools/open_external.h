// Hands web and mail links to the desktop, so the window itself never leaves the
// interface.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/dispatcher.h"
#include "platform/platform.h"

namespace tools {

// The trimmed address when it may leave the till (https://, http:// or mailto:,
// lower case, no quote, line break or NUL); nothing otherwise.
std::optional<std::string> accepted_external_url(std::string_view url);

// The rule of the injected link-click handler: http:, https:, mailto: and tel:
// addresses, scheme in any case, no quote, line break or NUL.
bool accepted_link_click(std::string_view url);

// Registers open_external; `desktop` must outlive the dispatcher.
void register_open_external(bridge::Dispatcher& dispatcher, platform::Desktop& desktop);

}  // namespace tools
