/*
 * Runs the HTTP server and routes each request to auth, REST and RPC, public storage objects or
 * the web folder. The constructor configures the library's pool and limits and installs a
 * pre-routing hook, one handler for every method, an error handler, an exception handler and a
 * logger. The pre-routing hook and the logger share per-thread start time and routing state, which
 * the logger resets after each request. `serve` handles preflights, dispatches by path prefix, and
 * then adds CORS, nosniff and Server-Timing headers. `bind` must be called before `run`.
 */
#include "http/server.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>

#include "auth/tokens.h"
#include "http/errors.h"
#include "http/principal.h"
#include "http/query.h"
#include "http/send_file.h"
#include "storage/public_object.h"

namespace tallo::http {
namespace {

using Clock = std::chrono::steady_clock;

// Per worker thread: when the current request started, and whether it reached routing
// (a request refused while its headers were read never does).
thread_local Clock::time_point t_started;
// Lets the error handler tell a request the library refused while reading headers from one that
// reached routing.
thread_local bool t_routed = false;

std::set<std::string> allowed_origins(const config::Config& cfg) {
  // The configured origins plus the host's own origin and those of the site and API URLs.
  std::set<std::string> s(cfg.cors_origins.begin(), cfg.cors_origins.end());
  s.insert(config::kHostOrigin);
  s.insert(config::origin_of(cfg.site_url));
  s.insert(config::origin_of(cfg.api_url));
  return s;
}

bool starts_with(const std::string& s, std::string_view prefix) {
  // compare clamps the count, so a shorter string simply fails to match.
  return s.compare(0, prefix.size(), prefix) == 0;
}

std::string printable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // Control bytes become '?' so request text cannot forge extra log lines.
  for (unsigned char c : s) out.push_back(c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c));
  return out;
}

std::string raw_query(const httplib::Request& req) {
  auto q = req.target.find('?');
  return q == std::string::npos ? std::string() : req.target.substr(q + 1);
}

ApiRequest to_api(const httplib::Request& req, std::string path) {
  ApiRequest api;
  api.method = req.method;
  api.path = std::move(path);
  api.query = raw_query(req);
  for (const auto& [k, v] : req.headers) {
    std::string name = k;
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Header names are lower-cased so lookups like "apikey" match any spelling the client used.
    api.headers.emplace(std::move(name), v);  // the first of repeated headers wins
  }
  api.body = req.body;
  return api;
}

void apply(const ApiResponse& out, httplib::Response& res) {
  // Content-Type is pulled out of the header map because the library sets it together with the
  // body.
  res.status = out.status;
  std::string type = "application/json";
  for (const auto& [k, v] : out.headers) {
    if (k == "Content-Type")
      type = v;
    else
      res.set_header(k, v);
  }
  // Empty bodies keep the Content-Type header except on 204, 303 and 304, which carry no content.
  if (!out.body.empty())
    res.set_content(out.body, type.c_str());
  else if (out.status != 204 && out.status != 304 && out.status != 303)
    res.set_header("Content-Type", type);
}

}  // namespace

Server::Server(const config::Config& cfg, db::Database& db)
    : cfg_(cfg), db_(db), cors_(allowed_origins(cfg)), http_(std::make_unique<httplib::Server>()) {
  auto& s = *http_;
  int threads = cfg.threads;
  // The library calls this factory, so the pool size comes from the configuration.
  s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  s.set_payload_max_length(cfg.max_body_bytes);
  s.set_keep_alive_max_count(1000);
  s.set_read_timeout(30);
  s.set_write_timeout(30);
  s.set_tcp_nodelay(true);

  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    t_started = Clock::now();
    t_routed = true;
    size_t header_bytes = req.target.size();
    // Estimates the header size as the target plus each name and value with 4 bytes for ": " and
    // CRLF, and compares it with the configured limit.
    for (const auto& [k, v] : req.headers) header_bytes += k.size() + v.size() + 4;
    if (header_bytes > cfg_.max_header_bytes) {
      apply(gateway_error(431, "Request header fields too large"), res);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  auto handler = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
  // One catch-all pattern per method sends everything to `serve`, which does its own routing.
  s.Get(".*", handler);
  s.Post(".*", handler);
  s.Put(".*", handler);
  s.Patch(".*", handler);
  s.Delete(".*", handler);
  s.Options(".*", handler);

  // Refusals made by the HTTP library itself (size limits, unreadable requests) get a
  // JSON body too; our own answers always carry one and pass through untouched.
  httplib::Server::HandlerWithResponse on_error = [this](const httplib::Request& req,
                                                         httplib::Response& res) {
    // Bodies already present and 416 answers are left as the library or our code made them.
    if (!res.body.empty() || res.status == 416) return httplib::Server::HandlerResponse::Unhandled;
    // A 400 raised before routing for a request whose method was read is reported as 431, the
    // usual cause there being oversized headers.
    if (res.status == 400 && !t_routed && !req.method.empty()) res.status = 431;
    const char* message = res.status == 413   ? "Payload too large"
                          : res.status == 431 ? "Request header fields too large"
                          : res.status == 414 ? "URI too long"
                                              : "Bad request";
    apply(gateway_error(res.status, message), res);
    // CORS headers are added so browsers can read these refusals too.
    for (const auto& [k, v] : cors_.actual(req.get_header_value("Origin"))) res.set_header(k, v);
    return httplib::Server::HandlerResponse::Handled;
  };
  s.set_error_handler(on_error);
  s.set_exception_handler(
      [](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        try {
          if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
          fprintf(stderr, "error: %s %s: %s\n", req.method.c_str(), printable(req.path).c_str(),
                  e.what());
        } catch (...) {
        }
        // Whatever was thrown, the client gets a PostgREST-shaped 500; non-standard exceptions are
        // not logged.
        apply(pgrst_error(500, "XX000", "Internal server error"), res);
      });
  s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    // Requests that never reached routing have no start time on this thread, so 0 ms is logged for
    // them.
    double ms = t_routed
                    ? std::chrono::duration<double, std::milli>(Clock::now() - t_started).count()
                    : 0.0;
    // Only query keys are logged, keeping values such as tokens out of the log.
    std::string keys = query_keys_only(raw_query(req));
    fprintf(stderr, "%s %s%s%s %d %.1fms\n", printable(req.method).c_str(),
            printable(req.path).c_str(), keys.empty() ? "" : "?", keys.c_str(), res.status, ms);
    t_routed = false;
  });
}

Server::~Server() = default;

int Server::bind() {
  // Port 0 asks the library for any free port and returns the one it chose; otherwise the fixed
  // port, or -1 when binding fails.
  if (cfg_.port == 0) return http_->bind_to_any_port(cfg_.host);
  return http_->bind_to_port(cfg_.host, cfg_.port) ? cfg_.port : -1;
}

void Server::run() {
  http_->listen_after_bind();
}

void Server::stop() {
  http_->stop();
}

ApiResponse Server::api_call(const httplib::Request& req, const std::string& path) {
  if (starts_with(path, "/auth/v1/") || path == "/auth/v1") {
    // Both prefixes are 9 characters long: "/auth/v1/verify" gives "verify", and the bare
    // "/auth/v1" gives an empty sub-path.
    std::string sub = path.size() > 9 ? path.substr(9) : "";
    ApiRequest api = to_api(req, sub);
    // GET or HEAD on verify is handled without the API key check; every other auth call needs the
    // key.
    bool from_mail = sub == "verify" && (req.method == "GET" || req.method == "HEAD");
    if (!from_mail) {
      if (auto refusal = check_api_key(api, cfg_.publishable_key)) return *refusal;
    }
    return auth_->handle(api, req.remote_addr);
  }
  // Only reached for paths starting with "/rest/v1/", so the cut is always in range.
  std::string sub = path.substr(9);  // after "/rest/v1/"
  ApiRequest api = to_api(req, sub);
  if (auto refusal = check_api_key(api, cfg_.publishable_key)) return *refusal;
  // The key check runs first, so a bad apikey gets the gateway's answer before any token is looked
  // at.
  auto who = authenticate(api, cfg_.publishable_key, cfg_.jwt_secret, auth::unix_now());
  if (auto* refusal = std::get_if<ApiResponse>(&who)) return *refusal;
  const Principal& principal = std::get<Principal>(who);
  try {
    // Errors thrown by the handlers are logged with the sub-path and answered with a generic 500.
    if (starts_with(sub, "rpc/")) return rpc::handle(db_, principal, sub.substr(4), api);
    return rest::handle(db_, principal, api);
  } catch (const std::exception& e) {
    fprintf(stderr, "error: %s /rest/v1/%s: %s\n", req.method.c_str(), printable(sub).c_str(),
            e.what());
    return pgrst_error(500, "XX000", "Internal server error");
  }
}

void Server::serve(const httplib::Request& req, httplib::Response& res) {
  const std::string origin = req.get_header_value("Origin");
  const std::string& path = req.path;
  if (req.method == "OPTIONS") {
    // A preflight gets no body; a refused origin still gets 204, only without CORS headers.
    res.status = 204;
    for (const auto& [k, v] :
         cors_.preflight(origin, req.get_header_value("Access-Control-Request-Headers")))
      res.set_header(k, v);
    return;
  }
  if (starts_with(path, "/auth/v1/") || path == "/auth/v1" || starts_with(path, "/rest/v1/")) {
    apply(api_call(req, path), res);
  } else if (starts_with(path, "/storage/v1/object/public/") &&
             (req.method == "GET" || req.method == "HEAD")) {
    // 26 is the length of "/storage/v1/object/public/", so the rest is the bucket and object path.
    serve_storage(req, res, path.substr(26));
  } else if (!cfg_.web_dir.empty() && (req.method == "GET" || req.method == "HEAD")) {
    serve_web(req, res);
  } else {
    apply(gateway_error(404, "no Route matched with those values"), res);
  }
  for (const auto& [k, v] : cors_.actual(origin)) res.set_header(k, v);
  res.set_header("X-Content-Type-Options", "nosniff");
  // Measured from the pre-routing hook, so it covers all routing and handling on this thread.
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - t_started).count();
  char timing[48];
  snprintf(timing, sizeof timing, "total;dur=%.2f", ms);
  res.set_header("Server-Timing", timing);
}

void Server::serve_storage(const httplib::Request& req, httplib::Response& res,
                           const std::string& rest) {
  auto obj = storage::locate(std::filesystem::path(cfg_.data_dir) / "storage", rest);
  if (obj.refusal) {
    apply(*obj.refusal, res);
    res.set_header("Cache-Control", "no-store");
    return;
  }
  FileAnswer answer{obj.file, obj.facts, obj.media_type, "max-age=3600"};
  answer.extra["X-Robots-Tag"] = "none";
  // ?download asks for an attachment; an empty value sets no file name.
  auto download = query_param(raw_query(req), "download");
  if (download) {
    std::string name = *download;
    if (name.empty()) {
      answer.extra["Content-Disposition"] = "attachment;";
    } else {
      // The name is form-encoded in both parameters: "a b.pdf" becomes "a+b.pdf".
      std::string enc = form_encode(name);
      answer.extra["Content-Disposition"] =
          "attachment; filename=" + enc + "; filename*=UTF-8''" + enc;
    }
  }
  send_file(req, res, answer);
}

void Server::serve_web(const httplib::Request& req, httplib::Response& res) {
  std::filesystem::path root(cfg_.web_dir);
  std::string rel = req.path == "/" ? "/index.html" : req.path;
  auto file = safe_join(root, rel);
  auto facts = file ? regular_file_facts(*file) : std::nullopt;
  if (!facts) {
    // Client-side routes ("/app/sales") get the page; a missing asset stays missing.
    std::string last = rel.substr(rel.rfind('/') + 1);
    if (last.find('.') != std::string::npos) {
      apply(gateway_error(404, "Not found"), res);
      return;
    }
    file = root / "index.html";
    facts = regular_file_facts(*file);
    if (!facts) {
      apply(gateway_error(404, "Not found"), res);
      return;
    }
  }
  // Files under /assets/ are cached for a year (31536000 seconds) as immutable; every other file
  // must be revalidated before reuse.
  bool hashed_asset = starts_with(req.path, "/assets/");
  FileAnswer answer{*file, *facts, media_type(*file),
                    hashed_asset ? "public, max-age=31536000, immutable" : "no-cache"};
  send_file(req, res, answer);
}

}  // namespace tallo::http
