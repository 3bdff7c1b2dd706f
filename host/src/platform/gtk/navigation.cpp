#include "platform/gtk/navigation.h"

#include <cstring>

#include "platform/gtk/interface_scheme.h"

namespace platform::gtk {
namespace {

bool has_scheme(const char* uri, const char* scheme) {
  return g_ascii_strncasecmp(uri, scheme, std::strlen(scheme)) == 0;
}

// Frames the page embeds (the CAPTCHA, print frames) load freely; what may not
// happen is the window itself being taken away from the interface by a followed
// link, a submitted form or a dropped file.
bool leaves_interface(WebKitNavigationAction* action, const char* uri) {
  if (is_interface_uri(uri) || has_scheme(uri, "about:") || has_scheme(uri, "data:") ||
      has_scheme(uri, "blob:")) {
    return false;
  }
  if (has_scheme(uri, "file:")) return true;
  switch (webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return true;
    default:
      return !has_scheme(uri, "https:") && !has_scheme(uri, "http:");
  }
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri != nullptr && leaves_interface(action, uri)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

gboolean on_permission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  // The till reads codes with the camera; nothing else is granted.
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) &&
      is_interface_uri(webkit_web_view_get_uri(view))) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

}  // namespace

void keep_inside_interface(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission), nullptr);
}

}  // namespace platform::gtk
