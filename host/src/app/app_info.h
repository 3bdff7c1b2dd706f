// The app_info command: the program's identity and its data folder.
#pragma once

#include <functional>

#include "bridge/dispatcher.h"
#include "platform/data_dir.h"

namespace app {

// name, version, identifier, platform, dataDir (null when unknown), in that order.
bridge::Json app_info(const platform::DataDir& data_dir);

void register_app_info(bridge::Dispatcher& dispatcher, std::function<platform::DataDir()> data_dir);

}  // namespace app
