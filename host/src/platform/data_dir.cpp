/*
 * Computes the per-user data folder from the environment. It uses an absolute XDG_DATA_HOME, else
 * HOME/.local/share, where HOME falls back to the password database when it is unset or relative.
 * Trailing slashes are trimmed before the application identifier is appended.
 */
#include "platform/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

std::optional<std::string> home_folder(std::string& error) {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it reports no limit; a 16384-byte buffer is used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  int code = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
  if (found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return std::string(found->pw_dir);
  }
  // getpwuid_r reports errors through its return code; a zero code with no entry means the user
  // has no record.
  error = code != 0 ? std::strerror(code) : "the home folder of this user is not known";
  return std::nullopt;
}

}  // namespace

DataDir user_data_dir(std::string_view app_id) {
  DataDir result;
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (auto home = home_folder(result.error)) {
    base = *home + "/.local/share";
  } else {
    return result;
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  result.path = base + "/" + std::string(app_id);
  return result;
}

}  // namespace platform
