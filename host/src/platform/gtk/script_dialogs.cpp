/*
 * Answers the view's alert and confirm dialogs with a modal GTK message box on the window passed
 * to use_native_script_dialogs, titled with the product name.
 */
#include "platform/gtk/script_dialogs.h"

#include <string>

#include "app/identity.h"

namespace platform::gtk {
namespace {

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer owner) {
  WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  bool confirm = type == WEBKIT_SCRIPT_DIALOG_CONFIRM;
  // Other dialog kinds, such as prompt, return FALSE so that WebKit handles them in its own way.
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && !confirm) return FALSE;
  GtkWidget* box = gtk_message_dialog_new(
      GTK_WINDOW(owner),
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      confirm ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
      confirm ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
      webkit_script_dialog_get_message(dialog));
  const std::string title(app::kProductName);
  gtk_window_set_title(GTK_WINDOW(box), title.c_str());
  // gtk_dialog_run runs a nested main loop until the user answers, so the page's script stays
  // blocked meanwhile. Only OK confirms, so closing the box counts as cancel.
  gint response = gtk_dialog_run(GTK_DIALOG(box));
  if (confirm) webkit_script_dialog_confirm_set_confirmed(dialog, response == GTK_RESPONSE_OK);
  gtk_widget_destroy(box);
  return TRUE;
}

}  // namespace

void use_native_script_dialogs(WebKitWebView* view, GtkWindow* owner) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), owner);
}

}  // namespace platform::gtk
