/*
 * Builds the app_info answer from the compiled-in identity constants plus the data folder, and
 * registers it as a main-thread command that works out the folder again on each call.
 */
#include "app/app_info.h"

#include "app/identity.h"

namespace app {

bridge::Json app_info(const platform::DataDir& data_dir) {
  bridge::Json info = bridge::Json::object();
  info["name"] = kProductName;
  info["version"] = kVersion;
  info["identifier"] = kIdentifier;
  info["platform"] = kPlatform;
  // A folder that cannot be determined becomes JSON null; its error text is not sent.
  info["dataDir"] = data_dir.path ? bridge::Json(*data_dir.path) : bridge::Json();
  return info;
}

void register_app_info(bridge::Dispatcher& dispatcher,
                       std::function<platform::DataDir()> data_dir) {
  dispatcher.add(
      "app_info", bridge::Runs::kMainThread,
      [data_dir = std::move(data_dir)](const bridge::Args&) { return app_info(data_dir()); });
}

}  // namespace app
