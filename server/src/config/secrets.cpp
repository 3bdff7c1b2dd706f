/*
 * Prepares the data folder and keeps the server's generated secrets in it. `prepare_data_dir` runs
 * first so that DATA/secrets exists with mode 0700. `fill_secrets` then settles the JWT secret
 * before the publishable key, because the key is a token signed with that secret. Both secrets go
 * through `load_or_create`, which reuses a stored file or creates it exactly once with O_EXCL.
 */
#include "config/secrets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "auth/jwt.h"
#include "auth/tokens.h"

namespace fs = std::filesystem;

namespace tallo::config {
namespace {

void make_private_dir(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot create folder " + dir.string() + ": " + ec.message());
  // chmod runs even when the folder already existed, so its mode is reset to 0700 on every call.
  if (::chmod(dir.c_str(), 0700) != 0)
    throw std::runtime_error("cannot restrict folder " + dir.string());
}

std::string trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// Reads DATA/secrets/<name>, or writes a fresh value there. O_EXCL makes two servers
// starting at once agree on one value: the loser reads the winner's file.
std::string load_or_create(const fs::path& dir, const std::string& name,
                           const std::function<std::string()>& generate) {
  fs::path file = dir / name;
  // The second pass serves the EEXIST case: another process created the file first, so this one
  // goes back and reads it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::ifstream in(file);
    if (in) {
      std::stringstream ss;
      ss << in.rdbuf();
      std::string value = trim(ss.str());
      if (!value.empty()) return value;
      // An empty file is an error; no new value is generated over it.
      throw std::runtime_error("secret file " + file.string() + " is empty");
    }
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw std::runtime_error("cannot write secret file " + file.string());
    }
    std::string value = generate();
    std::string line = value + "\n";
    // The value is returned only after a full write and a successful fsync; otherwise the call
    // throws.
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
              ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) throw std::runtime_error("cannot write secret file " + file.string());
    return value;
  }
  throw std::runtime_error("cannot read secret file " + file.string());
}

}  // namespace

void prepare_data_dir(const std::string& data_dir) {
  fs::path root(data_dir);
  // An existing root keeps its mode, and only a newly created one is restricted. Storage gets no
  // restriction, and errors creating it are ignored.
  if (!fs::exists(root)) make_private_dir(root);
  make_private_dir(root / "secrets");
  make_private_dir(root / "mail");
  std::error_code ec;
  fs::create_directories(root / "storage", ec);
}

void fill_secrets(Config& c) {
  fs::path dir = fs::path(c.data_dir) / "secrets";
  if (c.jwt_secret.empty()) {
    c.jwt_secret = load_or_create(dir, "jwt_secret", [] { return auth::random_token(32); });
  }
  // Applies to a secret from the environment and to one read from the file alike.
  if (c.jwt_secret.size() < kMinJwtSecretBytes) {
    throw std::runtime_error("the JWT secret must be at least 32 characters long");
  }
  if (c.publishable_key.empty()) {
    c.publishable_key = load_or_create(dir, "publishable_key", [&] {
      int64_t now = auth::unix_now();
      // An anonymous-role token that expires ten years after it is created.
      nlohmann::json claims = {{"iss", "tallo"},
                               {"ref", auth::random_token(9)},
                               {"role", "anon"},
                               {"iat", now},
                               {"exp", now + int64_t{10} * 365 * 24 * 3600}};
      return auth::jwt_sign_hs256(claims, c.jwt_secret);
    });
  }
}

}  // namespace tallo::config
