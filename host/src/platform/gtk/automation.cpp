/*
 * Enables WebKit automation on the context. When a session starts, it names the session after the
 * product and answers its requests for a web view with the main window's existing view, so the
 * driver controls that view rather than a new one.
 */
#include "platform/gtk/automation.h"

#include <string>

#include "app/identity.h"
#include "platform/gtk/main_window.h"

namespace platform::gtk {
namespace {

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer window) {
  // Every request gets the same view; no new view is created.
  return static_cast<MainWindow*>(window)->web_view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer window) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  const std::string name(app::kProductName);
  webkit_application_info_set_name(info, name.c_str());
  webkit_application_info_set_version(info, 1, 1, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), window);
}

}  // namespace

void allow_automation(WebKitWebContext* context, MainWindow* window) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), window);
}

}  // namespace platform::gtk
