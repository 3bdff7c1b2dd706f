// What the host asks of the operating system and the desktop, behind one
// interface so the commands above it stay toolkit-free and testable with fakes.
// The Linux implementation (GTK 3 + WebKitGTK 4.1) lives in platform/gtk/.
#pragma once

#include <optional>
#include <string>

namespace platform {

// One file-type filter of the save dialog, for example {"PDF", "pdf"}.
struct FileFilter {
  std::string label;
  std::string extension;
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Hands an address to the desktop's default handler for its scheme. Returns the
  // system's error text on failure, nothing once the desktop has accepted it.
  // Main thread only.
  virtual std::optional<std::string> open_uri(const std::string& uri) = 0;

  // Shows the save dialog proposing `name`, with at most one filter. Blocks the
  // calling thread until the user has answered; the dialog itself runs on the main
  // thread. Returns the chosen path, nothing when cancelled. Never call it from the
  // main thread.
  virtual std::optional<std::string> choose_save_path(const std::string& name,
                                                      const std::optional<FileFilter>& filter) = 0;
};

}  // namespace platform
