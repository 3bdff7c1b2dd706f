#include "app/commands.h"

#include "app/app_info.h"
#include "app/identity.h"
#include "bridge/rejected.h"
#include "store/store_commands.h"
#include "tools/open_external.h"
#include "tools/save_file.h"

namespace app {

void register_commands(bridge::Dispatcher& dispatcher, store::LocalStore* local_store,
                       platform::Desktop& desktop) {
  store::register_commands(dispatcher, local_store);
  register_app_info(dispatcher, [] { return platform::user_data_dir(kIdentifier); });
  tools::register_open_external(dispatcher, desktop);
  tools::register_save_file(dispatcher, desktop);
  // The updater is not part of this build yet; the page treats a rejection of
  // check_update as "no update on offer".
  for (const char* name : {"check_update", "install_update"}) {
    dispatcher.add(name, bridge::Runs::kWorker, [](const bridge::Args& args) -> bridge::Json {
      throw bridge::Rejected("updates are not available in this build (" +
                             std::string(args.command()) + ")");
    });
  }
}

}  // namespace app
