/*
 * Keeps one running instance per user with an exclusive flock on a lock file and a Unix socket
 * beside it, both in the user's runtime folder. claim tries the lock without blocking, and the
 * holder keeps that descriptor open for its lifetime. A later launch instead sends its arguments
 * and working folder as JSON to the socket, retrying while the first instance has not yet called
 * listen. listen binds the socket and adds a main-loop watch that drains each connection and calls
 * the stored present callback; the destructor closes both descriptors and removes the socket file.
 */
#include "platform/gtk/single_instance.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>

namespace platform::gtk {
namespace {

// Fails when the path and its terminating zero would not fit in sun_path; with Linux's 108-byte
// sun_path, that allows at most 107 characters.
bool socket_address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool send_hand_over(const std::string& socket_path, const std::string& message) {
  sockaddr_un address{};
  if (!socket_address(socket_path, address)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE; a partial send
  // counts as a failure.
  bool sent = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              send(fd, message.data(), message.size(), MSG_NOSIGNAL) ==
                  static_cast<ssize_t>(message.size());
  close(fd);
  return sent;
}

}  // namespace

SingleInstance::SingleInstance(std::string app_id) {
  std::string folder = g_get_user_runtime_dir();
  lock_path_ = folder + "/" + app_id + ".lock";
  socket_path_ = folder + "/" + app_id + ".sock";
}

SingleInstance::~SingleInstance() {
  if (listen_fd_ >= 0) {
    close(listen_fd_);
    unlink(socket_path_.c_str());
  }
  if (lock_fd_ >= 0) close(lock_fd_);
}

SingleInstance::Role SingleInstance::claim(const std::vector<std::string>& args) {
  gchar* folder = g_path_get_dirname(lock_path_.c_str());
  g_mkdir_with_parents(folder, 0700);
  g_free(folder);
  lock_fd_ = open(lock_path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // Without a lock file there is no way to tell; run rather than refuse to start.
  if (lock_fd_ < 0 || flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) return Role::kFirst;
  // Another process holds the lock, so this instance keeps no lock descriptor open.
  close(lock_fd_);
  lock_fd_ = -1;

  gchar* cwd = g_get_current_dir();
  nlohmann::json message = {{"args", args}, {"cwd", cwd}};
  g_free(cwd);
  // The replace handler substitutes invalid UTF-8 in the arguments or folder instead of throwing
  // during dump.
  std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The running instance may still be starting and not yet listening.
  for (int attempt = 0; attempt < 50; ++attempt) {
    // Fifty attempts 100 ms apart give the running instance about five seconds to start listening.
    // kHandedOver is returned whether or not any send succeeded.
    if (send_hand_over(socket_path_, text)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return Role::kHandedOver;
}

void SingleInstance::listen(std::function<void()> present) {
  present_ = std::move(present);
  sockaddr_un address{};
  if (!socket_address(socket_path_, address)) return;
  listen_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_fd_ < 0) return;
  unlink(socket_path_.c_str());  // left behind by a run that crashed; we hold the lock
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listen_fd_, 4) != 0) {
    close(listen_fd_);
    listen_fd_ = -1;
    return;
  }
  g_unix_fd_add(
      listen_fd_, G_IO_IN,
      [](gint fd, GIOCondition, gpointer data) -> gboolean {
        // The accept is non-blocking: if the connection is already gone when the watch fires, peer
        // is negative and the watch simply stays.
        int peer = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peer >= 0) {
          // The arguments are not used; the hand-over itself is the request.
          char buffer[4096];
          // Reads until the sender closes the connection (0) or no data is ready yet on the
          // non-blocking socket (-1).
          while (recv(peer, buffer, sizeof buffer, 0) > 0) {
          }
          close(peer);
          auto* self = static_cast<SingleInstance*>(data);
          if (self->present_) self->present_();
        }
        // Keeps the watch installed for every later hand-over.
        return G_SOURCE_CONTINUE;
      },
      this);
}

}  // namespace platform::gtk
