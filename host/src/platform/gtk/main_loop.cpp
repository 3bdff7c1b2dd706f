#include "platform/gtk/main_loop.h"

#include <glib.h>

namespace platform::gtk {

// Hands a task to the GLib main loop as a one-shot idle source; GLib's destroy callback deletes
// the heap copy once the source is removed.
void post_to_main(std::function<void()> task) {
  using Task = std::function<void()>;
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<Task*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
}

}  // namespace platform::gtk
