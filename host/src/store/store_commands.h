// The six store commands of the bridge. Argument errors are raised before the
// store is touched; without a store every call rejects.
#pragma once

#include <cstdint>
#include <functional>

#include "bridge/dispatcher.h"
#include "store/local_store.h"

namespace store {

// Milliseconds since 1970-01-01 UTC; a clock before 1970 reads as 0.
std::int64_t system_clock_ms();

// `local_store` may be null (it failed to open) and must outlive the dispatcher.
void register_commands(bridge::Dispatcher& dispatcher, LocalStore* local_store,
                       std::function<std::int64_t()> clock = system_clock_ms);

}  // namespace store
