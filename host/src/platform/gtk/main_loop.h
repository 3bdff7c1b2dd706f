// Queues work on the main thread's GLib event loop; callable from any thread.
#pragma once

#include <functional>

namespace platform::gtk {

void post_to_main(std::function<void()> task);

}  // namespace platform::gtk
