// One running instance per user: a lock file and a local socket in the user's
// runtime folder, named from the application identifier. A later launch hands its
// arguments and working folder over through the socket and exits; the running
// instance then presents its window.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::gtk {

class SingleInstance {
 public:
  enum class Role { kFirst, kHandedOver };

  explicit SingleInstance(std::string app_id);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock, or hands over to the running instance. Call before any window.
  Role claim(const std::vector<std::string>& args);

  // First instance only: calls `present` on the main thread at every hand-over.
  void listen(std::function<void()> present);

 private:
  std::string lock_path_;
  std::string socket_path_;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
  std::function<void()> present_;
};

}  // namespace platform::gtk
