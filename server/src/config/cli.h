// The command line of tallo-server: `tallo-server [flags]` serves, `tallo-server keys`
// prints the publishable key (generating it when needed) for interface builds.
#pragma once

#include <optional>
#include <string>

#include "config/config.h"

namespace tallo::config {

enum class Command { kServe, kKeys };

struct Invocation {
  Command command = Command::kServe;
  Config config;
  bool print_jwt_secret = false;  // `keys --jwt-secret`
};

// Parses flags and TALLO_* variables. On --help or a usage error, prints the message
// and returns the exit code in `exit_code` with no invocation.
std::optional<Invocation> parse(int argc, char** argv, int& exit_code);

}  // namespace tallo::config
