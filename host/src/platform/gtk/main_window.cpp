/*
 * Builds and shows the single top-level window. Size and background come from the window settings.
 * Its web view runs on the default context, with the interface scheme registered, the page bridge
 * and start-up scripts attached, and navigation kept inside the interface, before the start page
 * is loaded. The options decide automation support, the bench reporter, and whether native script
 * dialogs replace WebKit's. Destroying the window quits the GTK main loop; present brings the
 * existing window back to the front.
 */
#include "platform/gtk/main_window.h"

#include <string>

#include "app/identity.h"
#include "app/window_settings.h"
#include "platform/gtk/automation.h"
#include "platform/gtk/interface_scheme.h"
#include "platform/gtk/navigation.h"
#include "platform/gtk/page_bridge.h"
#include "platform/gtk/page_scripts.h"
#include "platform/gtk/script_dialogs.h"

namespace platform::gtk {
namespace {

GdkRGBA background() {
  GdkRGBA colour{};
  // The same colour string is parsed here for the web view and used as CSS on the window, so both
  // show it before the first frame.
  gdk_rgba_parse(&colour, app::kWindow.background);
  return colour;
}

void paint_window_background(GtkWindow* window) {
  GtkCssProvider* css = gtk_css_provider_new();
  std::string rule = std::string("window { background-color: ") + app::kWindow.background + "; }";
  gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                 GTK_STYLE_PROVIDER(css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}

void add_user_script(WebKitUserContentManager* content, const std::string& source) {
  // Scripts run only in top-frame documents whose URI matches the interface origin.
  const char* allow[] = {"tallo://app/*", nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

void configure_settings(WebKitWebView* view) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
#ifdef NDEBUG
  // Developer tools are available only in builds without NDEBUG.
  webkit_settings_set_enable_developer_extras(settings, FALSE);
#else
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_zoom_text_only(settings, FALSE);
}

}  // namespace

WebKitWebView* MainWindow::create_web_view(const WindowOptions& options,
                                           WebKitWebContext* context) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Autoplay is allowed, matching media playback without a user gesture in configure_settings.
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, "website-policies",
                                            policies, "is-controlled-by-automation",
                                            options.automation ? TRUE : FALSE, nullptr));
  // The view holds its own references, so the local ones are released.
  g_object_unref(policies);
  g_object_unref(content);
  return view;
}

MainWindow::MainWindow(const WindowOptions& options, const serve::Responder& responder,
                       bridge::Dispatcher& dispatcher, Desktop& desktop) {
  const auto& settings = app::kWindow;
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  const std::string title(app::kProductName);
  gtk_window_set_title(window_, title.c_str());
  gtk_window_set_default_size(window_, settings.width, settings.height);
  GdkGeometry minimum{};
  minimum.min_width = settings.min_width;
  minimum.min_height = settings.min_height;
  gtk_window_set_geometry_hints(window_, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window_, TRUE);
  // The dark-theme preference is forced off in the GTK settings of the whole process.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", FALSE, nullptr);
  paint_window_background(window_);
  // Destroying the window ends gtk_main in main, after which the process exits.
  g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  WebKitWebContext* context = webkit_web_context_get_default();
  // One document served from memory: page and resource caches only cost memory.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // The scheme must be registered before the start page is loaded from it.
  register_interface_scheme(context, responder);
  // this is passed so that automation sessions are given this window's view.
  if (options.automation) allow_automation(context, this);

  view_ = create_web_view(options, context);
  GdkRGBA colour = background();
  webkit_web_view_set_background_color(view_, &colour);
  configure_settings(view_);
  // The content manager created in create_web_view is reached again through the view.
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
  // The bridge and the page script receive the same per-run token.
  attach_page_bridge(content, view_, dispatcher, desktop, options.bridge_token);
  add_user_script(content, page_script(options.bridge_token));
  if (options.bench) {
    attach_bench_reporter(content);
    add_user_script(content, bench_script());
  }
  keep_inside_interface(view_);
  // Under automation WebKit's own dialogs stay, so the driver can answer them.
  if (!options.automation) use_native_script_dialogs(view_, window_);

  // window.close() and an automation session that ends close the window.
  g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_widget_destroy), window_);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  webkit_web_view_load_uri(view_, kStartPage);
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_window_present(window_);
}

void MainWindow::present() {
  // Called when another launch signals this instance; a minimised or hidden window is restored
  // before it is raised.
  gtk_window_deiconify(window_);
  gtk_widget_show(GTK_WIDGET(window_));
  gtk_window_present(window_);
}

WebKitWebView* MainWindow::web_view() const {
  return view_;
}

}  // namespace platform::gtk
