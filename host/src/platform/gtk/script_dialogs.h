// Native message boxes for the page's alert and confirm. The page's script waits
// for the answer, so a confirmation gates its action.
#pragma once

#include <webkit2/webkit2.h>

namespace platform::gtk {

void use_native_script_dialogs(WebKitWebView* view, GtkWindow* owner);

}  // namespace platform::gtk
