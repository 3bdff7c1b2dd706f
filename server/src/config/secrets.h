// Secrets kept in DATA/secrets/ (folder 0700, files 0600). A secret given through the
// environment wins; one that is missing is generated once and then reused, so a local
// run needs no setup and a restart keeps everyone signed in.
#pragma once

#include <string>

#include "config/config.h"

namespace tallo::config {

// Creates the data folder and its private sub-folders. Throws std::runtime_error.
void prepare_data_dir(const std::string& data_dir);

// Fills `jwt_secret` and `publishable_key` from the data folder, generating them when
// missing. Throws std::runtime_error when a given secret is too weak to use.
void fill_secrets(Config& config);

inline constexpr size_t kMinJwtSecretBytes = 32;

}  // namespace tallo::config
