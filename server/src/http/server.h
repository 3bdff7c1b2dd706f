// The HTTP edge: one listener that routes /auth/v1, /rest/v1, /rest/v1/rpc, public
// storage and the built interface; applies CORS, API key checks, size limits; logs one
// line per request to standard error (no query values, no tokens).
#pragma once

#include <memory>
#include <string>

#include "auth/service.h"
#include "config/config.h"
#include "db/db.h"
#include "http/cors.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tallo::http {

class Server {
 public:
  Server(const config::Config& cfg, db::Database& db);
  ~Server();

  // Binds the listening socket; returns the port (useful with port 0) or -1.
  int bind();
  // Must be set before run().
  void set_auth(auth::AuthService* auth) { auth_ = auth; }
  // Serves until stop() is called from another thread.
  void run();
  void stop();

 private:
  void serve(const httplib::Request& req, httplib::Response& res);
  ApiResponse api_call(const httplib::Request& req, const std::string& path);
  void serve_storage(const httplib::Request& req, httplib::Response& res, const std::string& rest);
  void serve_web(const httplib::Request& req, httplib::Response& res);

  const config::Config& cfg_;
  db::Database& db_;
  auth::AuthService* auth_ = nullptr;
  Cors cors_;
  std::unique_ptr<httplib::Server> http_;
};

}  // namespace tallo::http
