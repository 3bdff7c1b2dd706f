// The native end of __HOST_INTERNALS__.invoke: a script message handler with
// reply. Calls are accepted only from the window's own interface documents: they
// must come while the view shows the interface and carry the bridge token that
// only the interface's top documents receive.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "bridge/dispatcher.h"
#include "platform/platform.h"

namespace platform::gtk {

void attach_page_bridge(WebKitUserContentManager* content, WebKitWebView* view,
                        bridge::Dispatcher& dispatcher, Desktop& desktop, const std::string& token);

// Prints "tallo: first frame after N ms" once the interface has painted.
void attach_bench_reporter(WebKitUserContentManager* content);

}  // namespace platform::gtk
