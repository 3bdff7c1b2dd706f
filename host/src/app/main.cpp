// tallo-pos: the desktop host. Start-up runs in a fixed order: configuration,
// services, single-instance check, window, local store, event loop.
#include <gtk/gtk.h>
#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/commands.h"
#include "app/config.h"
#include "app/identity.h"
#include "bridge/dispatcher.h"
#include "bridge/worker_pool.h"
#include "platform/data_dir.h"
#include "platform/gtk/gtk_desktop.h"
#include "platform/gtk/main_loop.h"
#include "platform/gtk/main_window.h"
#include "platform/gtk/single_instance.h"
#include "serve/folder.h"
#include "serve/responder.h"
#include "store/local_store.h"

namespace {

// Stack size for the configuration thread: 8 × 1024 × 1024 = 8388608 bytes.
constexpr std::size_t kConfigStack = std::size_t{8} * 1024 * 1024;

// Returns null instead of failing when the store cannot open; the reason goes to stderr, and the
// commands are registered with a null store.
std::unique_ptr<store::LocalStore> open_store() {
  auto opened = store::LocalStore::open([] { return platform::user_data_dir(app::kIdentifier); });
  if (auto* reason = std::get_if<std::string>(&opened)) {
    (void)std::fprintf(stderr, "tallo: local database unavailable: %s\n", reason->c_str());
    (void)std::fflush(stderr);
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<store::LocalStore>>(opened));
}

constexpr std::string_view kInterfaceOption = "--interface=";

// Window tests run the host on an interface built for their own backend. Only the
// automation mode, which hands the page to a WebDriver anyway, accepts it.
std::unique_ptr<serve::FolderFiles> interface_folder(const std::vector<std::string>& args) {
  // The first --interface= argument wins; for example --interface=/tmp/ui loads /tmp/ui. A folder
  // that fails to load throws, which ends start-up with exit code 1.
  for (const auto& arg : args) {
    if (!arg.starts_with(kInterfaceOption)) continue;
    auto loaded = serve::FolderFiles::load(arg.substr(kInterfaceOption.size()));
    if (auto* reason = std::get_if<std::string>(&loaded)) {
      (void)std::fprintf(stderr, "tallo: interface folder unusable: %s\n", reason->c_str());
      throw std::runtime_error(*reason);
    }
    return std::move(std::get<std::unique_ptr<serve::FolderFiles>>(loaded));
  }
  return nullptr;
}

int run(int argc, char** argv, const app::Config& config) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
  // Copies the arguments after the program name before gtk_init_check gets argc and argv.
  std::vector<std::string> args(argv + 1, argv + argc);
  platform::gtk::WindowOptions options;
  // --automation anywhere in the arguments turns automation on.
  for (const auto& arg : args) options.automation = options.automation || arg == "--automation";
  options.bench = std::getenv("TALLO_BENCH") != nullptr;
  // A fresh nonce for each run; the window gives it both to the page bridge and to the page
  // script.
  options.bridge_token = serve::new_nonce();
  // The interface folder is read only in automation mode; otherwise --interface= is ignored.
  const auto folder = options.automation ? interface_folder(args) : nullptr;
  std::optional<serve::Responder> folder_responder;
  if (folder) folder_responder.emplace(folder->files(), app::base_policy(folder->uses_captcha()));
  // The folder's responder, when present, replaces the embedded one; folder_responder lives until
  // run ends, so the reference stays valid.
  const serve::Responder& responder = folder_responder ? *folder_responder : config.responder;

  // Services, in order: single-instance guard, message boxes and external opener
  // (the desktop), the updater (not in this build).
  platform::gtk::SingleInstance guard{std::string(app::kIdentifier)};
  platform::gtk::GtkDesktop desktop;
  // The guard is claimed before GTK starts, so when claim reports kHandedOver this process exits
  // with 0 without opening a display.
  if (guard.claim(args) == platform::gtk::SingleInstance::Role::kHandedOver) return 0;
  if (!gtk_init_check(&argc, &argv)) throw std::runtime_error("no display");

  platform::gtk::MainWindow* main_window = nullptr;
  // Later activations present the window; main_window stays null until the window exists, so an
  // earlier signal does nothing.
  guard.listen([&main_window] {
    if (main_window != nullptr) main_window->present();
  });

  // Two threads for kWorker commands; the dispatcher posts their answers back through the GLib
  // main loop.
  bridge::WorkerPool pool(2);
  bridge::Dispatcher dispatcher(pool, platform::gtk::post_to_main);
  platform::gtk::MainWindow window(options, responder, dispatcher, desktop);
  main_window = &window;
  // From here on, dialogs opened by the desktop are parented to the main window.
  desktop.set_window(window.window());

  std::unique_ptr<store::LocalStore> local_store = open_store();
  // A null store (opening failed) is still passed on; register_commands accepts null.
  app::register_commands(dispatcher, local_store.get(), desktop);

  gtk_main();
  // The store is released by hand because _Exit runs no destructors or atexit handlers; the pool,
  // dispatcher and window are never destroyed.
  local_store.reset();
  // Closing the window ends the process, even with a save dialog's worker waiting.
  (void)std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<app::Config> config;
  // Exceptions are caught inside the thread body so that none escape it; a failed build leaves
  // config null.
  auto build = [&config] {
    try {
      config = app::build_config();
    } catch (...) {
      config.reset();
    }
  };
  // False only when the thread could not be started.
  if (!app::run_on_thread_with_stack(kConfigStack, build)) {
    (void)std::fputs("unable to create thread with 8MiB stack\n", stderr);
    return 1;
  }
  try {
    // Null here means that build_config threw.
    if (config == nullptr) throw std::runtime_error("no configuration");
    // Any exception from run, including a missing display or libsodium failing to start, becomes
    // exit code 1 with a generic message.
    return run(argc, argv, *config);
  } catch (...) {
    (void)std::fputs("error while running Tallo POS\n", stderr);
    return 1;
  }
}
