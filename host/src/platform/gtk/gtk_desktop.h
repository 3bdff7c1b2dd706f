// The desktop services on Linux: the default handler for links (through GIO and
// the desktop's settings) and the GTK save dialog.
#pragma once

#include <gtk/gtk.h>

#include "platform/platform.h"

namespace platform::gtk {

class GtkDesktop final : public Desktop {
 public:
  // `window` parents the dialogs; it may be set after construction.
  void set_window(GtkWindow* window) { window_ = window; }

  std::optional<std::string> open_uri(const std::string& uri) override;
  std::optional<std::string> choose_save_path(const std::string& name,
                                              const std::optional<FileFilter>& filter) override;

 private:
  GtkWindow* window_ = nullptr;
};

}  // namespace platform::gtk
