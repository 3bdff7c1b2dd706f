// Interface files read from a folder at start, in the shape of the embedded table.
// Only the automation mode uses it, so window tests can run the host on an
// interface built for their own test backend without rebuilding the host.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "serve/embedded.h"

namespace serve {

class FolderFiles {
 public:
  // Reads every file under `folder` (which must hold index.html); the error text otherwise.
  static std::variant<std::unique_ptr<FolderFiles>, std::string> load(
      const std::filesystem::path& folder);

  // Sorted by path, like the embedded table.
  std::span<const EmbeddedFile> files() const { return table_; }
  bool uses_captcha() const { return uses_captcha_; }

 private:
  struct Owned {
    std::string path;
    std::string content;
    std::vector<std::string> digests;
    std::vector<std::string_view> digest_views;
  };
  std::vector<Owned> owned_;
  std::vector<EmbeddedFile> table_;
  bool uses_captcha_ = false;
};

}  // namespace serve
