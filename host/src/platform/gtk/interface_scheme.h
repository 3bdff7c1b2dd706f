// Serves the embedded interface files to the web view from a private origin,
// tallo://app/, registered as secure and CORS-enabled so the documents get a
// secure context, storage and module scripts.
#pragma once

#include <webkit2/webkit2.h>

#include "serve/responder.h"

namespace platform::gtk {

inline constexpr const char* kScheme = "tallo";
inline constexpr const char* kOrigin = "tallo://app";
inline constexpr const char* kStartPage = "tallo://app/index.html";

// `responder` must outlive the context.
void register_interface_scheme(WebKitWebContext* context, const serve::Responder& responder);

// True when `uri` is a document of the interface origin.
bool is_interface_uri(const char* uri);

}  // namespace platform::gtk
