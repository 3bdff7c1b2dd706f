// Keeps the web view on the interface: no new windows, no dropped files opened as
// pages, and links the user follows to other sites go to the desktop instead.
#pragma once

#include <webkit2/webkit2.h>

namespace platform::gtk {

void keep_inside_interface(WebKitWebView* view);

}  // namespace platform::gtk
