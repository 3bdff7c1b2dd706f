// WebKit's automation mode, for end-to-end tests through WebKitWebDriver: the
// driver starts the host with --automation and drives the main window's web view.
#pragma once

#include <webkit2/webkit2.h>

namespace platform::gtk {

class MainWindow;

void allow_automation(WebKitWebContext* context, MainWindow* window);

}  // namespace platform::gtk
