// The main window: one GTK window holding the web view on the embedded interface.
// Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "bridge/dispatcher.h"
#include "platform/platform.h"
#include "serve/responder.h"

namespace platform::gtk {

struct WindowOptions {
  bool automation = false;  // WebKitWebDriver may take control of the web view
  bool bench = false;       // report the first painted frame on standard error
  std::string bridge_token;
};

class MainWindow {
 public:
  // `responder`, `dispatcher` and `desktop` must outlive the window. The page
  // starts loading at once; page calls are handled from the first loop turn.
  MainWindow(const WindowOptions& options, const serve::Responder& responder,
             bridge::Dispatcher& dispatcher, Desktop& desktop);

  GtkWindow* window() const { return window_; }
  WebKitWebView* web_view() const;

  // Un-minimises, shows and focuses the window; failures are ignored.
  void present();

 private:
  WebKitWebView* create_web_view(const WindowOptions& options, WebKitWebContext* context);

  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

}  // namespace platform::gtk
