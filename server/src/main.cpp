// tallo-server: the Tallo POS backend. `tallo-server --help` lists the settings.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "auth/mailer.h"
#include "auth/service.h"
#include "catalogue/catalogue.h"
#include "config/cli.h"
#include "config/secrets.h"
#include "db/db.h"
#include "demo/demo.h"
#include "http/server.h"

namespace {

bool is_postgres(const std::string& url) {
  return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

int serve(tallo::config::Config cfg, bool api_url_defaulted) {
  // Signals are taken by one waiting thread, so every other thread runs undisturbed and
  // shutdown happens outside a signal handler.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  auto db = tallo::db::open(cfg.db_url, cfg.schema_dir);
  // A schema that drifted from the catalogue would turn reads into SQL errors later.
  tallo::catalogue::verify(*db);
  tallo::http::Server server(cfg, *db);
  int port = server.bind();
  if (port < 0) {
    fprintf(stderr, "tallo-server: cannot listen on %s:%d\n", cfg.host.c_str(), cfg.port);
    return 1;
  }
  cfg.port = port;
  if (api_url_defaulted) {
    std::string host = cfg.host == "0.0.0.0" || cfg.host == "::" ? "127.0.0.1" : cfg.host;
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    std::string url = "http://" + host + ":" + std::to_string(port);
    if (cfg.site_url == cfg.api_url) cfg.site_url = url;
    cfg.api_url = url;
  }
  tallo::auth::Mailer mailer(cfg.smtp, (std::filesystem::path(cfg.data_dir) / "mail").string());
  tallo::auth::AuthService auth(cfg, *db, mailer);
  server.set_auth(&auth);

  std::thread waiter([&] {
    int sig = 0;
    sigwait(&signals, &sig);
    server.stop();
  });
  fprintf(stderr, "tallo-server listening on %s (database: %s, mail: %s)\n", cfg.api_url.c_str(),
          is_postgres(cfg.db_url) ? "postgresql" : "sqlite",
          cfg.smtp.url.empty() ? "files" : "smtp");
  server.run();
  kill(getpid(), SIGTERM);  // wakes the waiter when the listener ended by itself
  waiter.join();
  fprintf(stderr, "tallo-server stopped\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The demo generator reads its own options (account, password, PINs).
  if (argc > 1 && std::string(argv[1]) == "demo") return tallo::demo::run(argc - 1, argv + 1);
  int exit_code = 0;
  auto inv = tallo::config::parse(argc, argv, exit_code);
  if (!inv) return exit_code;
  try {
    tallo::config::Config& cfg = inv->config;
    bool api_url_defaulted = std::getenv("TALLO_API_URL") == nullptr;
    for (int i = 1; i < argc; ++i)
      if (std::string(argv[i]).rfind("--api-url", 0) == 0) api_url_defaulted = false;
    tallo::config::prepare_data_dir(cfg.data_dir);
    tallo::config::fill_secrets(cfg);
    if (inv->command == tallo::config::Command::kKeys) {
      printf("%s\n", inv->print_jwt_secret ? cfg.jwt_secret.c_str() : cfg.publishable_key.c_str());
      return 0;
    }
    return serve(cfg, api_url_defaulted);
  } catch (const std::exception& e) {
    fprintf(stderr, "tallo-server: %s\n", e.what());
    return 1;
  }
}
