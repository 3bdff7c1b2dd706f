// The per-user data folder of the application: the XDG data folder
// ($XDG_DATA_HOME, else ~/.local/share) joined with the application identifier.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct DataDir {
  std::optional<std::string> path;  // absent when it cannot be determined
  std::string error;                // why, when absent
};

// Reads the environment; never creates anything.
DataDir user_data_dir(std::string_view app_id);

}  // namespace platform
