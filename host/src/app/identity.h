// Program identity, compiled in. The application identifier and the version come
// from the build so the data folder, the single-instance objects and the updater
// agree with the package.
#pragma once

#include <string_view>

namespace app {

inline constexpr std::string_view kProductName = "Tallo POS";
inline constexpr std::string_view kVersion = TALLO_VERSION;
inline constexpr std::string_view kIdentifier = TALLO_APP_ID;
inline constexpr std::string_view kPlatform = "linux";
inline constexpr std::string_view kDescription = "Tallo POS — desktop till for Linux";

}  // namespace app
