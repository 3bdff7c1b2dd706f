/*
 * Provides the desktop services with GTK: opening a URI with the desktop's handler, and asking the
 * user for a save path. choose_save_path is called off the main thread. It posts the dialog to the
 * main loop, then blocks on a future that the dialog's response handler fulfils. That handler also
 * frees the heap promise and the dialog.
 */
#include "platform/gtk/gtk_desktop.h"

#include <cctype>
#include <future>

#include "platform/gtk/main_loop.h"

namespace platform::gtk {
namespace {

using Answer = std::promise<std::optional<std::string>>;

// "pdf" → "*.[pP][dD][fF]": GTK 3 patterns are case-sensitive.
std::string any_case_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Characters without case, such as digits, are added as they are; for example "mp4" →
    // "*.[mM][pP]4".
    if (lower == upper) {
      pattern += c;
    } else {
      pattern += std::string("[") + lower + upper + "]";
    }
  }
  return pattern;
}

void on_save_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* answer = static_cast<Answer*>(data);
  std::optional<std::string> path;
  // Only accept yields a path; cancelling or closing the dialog gives nullopt, as does a null
  // filename.
  if (response == GTK_RESPONSE_ACCEPT) {
    gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (chosen != nullptr) path = chosen;
    g_free(chosen);
  }
  answer->set_value(std::move(path));
  // The future keeps the shared state, so the promise can be deleted once its value is set.
  delete answer;
  g_object_unref(dialog);
}

}  // namespace

std::optional<std::string> GtkDesktop::open_uri(const std::string& uri) {
  GError* error = nullptr;
  if (gtk_show_uri_on_window(window_, uri.c_str(), GDK_CURRENT_TIME, &error)) {
    return std::nullopt;
  }
  std::string message = error != nullptr ? error->message : "the link could not be opened";
  g_clear_error(&error);
  return message;
}

std::optional<std::string> GtkDesktop::choose_save_path(const std::string& name,
                                                        const std::optional<FileFilter>& filter) {
  auto* answer = new Answer();
  std::future<std::optional<std::string>> chosen = answer->get_future();
  post_to_main([this, name, filter, answer] {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        nullptr, window_, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, name.c_str());
    if (filter) {
      GtkFileFilter* file_filter = gtk_file_filter_new();
      gtk_file_filter_set_name(file_filter, filter->label.c_str());
      gtk_file_filter_add_pattern(file_filter, any_case_pattern(filter->extension).c_str());
      gtk_file_chooser_add_filter(chooser, file_filter);
    }
    g_signal_connect(dialog, "response", G_CALLBACK(on_save_response), answer);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
  // Blocks the calling thread until the dialog answers. Called on the main thread, it would wait
  // for a dialog that can never be shown.
  return chosen.get();
}

}  // namespace platform::gtk
