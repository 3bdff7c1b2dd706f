// The scripts every interface document receives before its own: the bridge object
// and the external link click rule. `token` ties calls to the window's own
// documents: only they receive it.
#pragma once

#include <string>
#include <string_view>

namespace platform::gtk {

inline constexpr const char* kBridgeHandler = "tallo";

std::string page_script(std::string_view token);

// Reports the first painted frame of the interface to the bench handler.
std::string bench_script();

}  // namespace platform::gtk
