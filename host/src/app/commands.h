// The full command table of the host.
#pragma once

#include "bridge/dispatcher.h"
#include "platform/platform.h"
#include "store/local_store.h"

namespace app {

// `local_store` may be null; `desktop` and `local_store` must outlive the
// dispatcher.
void register_commands(bridge::Dispatcher& dispatcher, store::LocalStore* local_store,
                       platform::Desktop& desktop);

}  // namespace app
