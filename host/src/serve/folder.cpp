/*
 * Loads every regular file under a folder into memory and builds the same EmbeddedFile table that
 * the built-in files provide. Media types, inline-script digests and the CAPTCHA flag are derived
 * from the contents. The strings live in owned_ and table_ holds views into them, so owned_ is
 * filled and sorted completely before any view is taken.
 */
#include "serve/folder.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "serve/inline_scripts.h"
#include "serve/media_type.h"

namespace serve {

std::variant<std::unique_ptr<FolderFiles>, std::string> FolderFiles::load(
    const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_regular_file(folder / "index.html", error)) {
    return "no index.html in " + folder.string();
  }
  // Built behind a unique_ptr so the table's views stay valid when the result is moved out.
  auto loaded = std::unique_ptr<FolderFiles>(new FolderFiles());
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Ends the whole load at the first file that cannot be read.
    if (!in && !in.eof()) return "cannot read " + it->path().string();
    loaded->owned_.push_back(
        {"/" + fs::relative(it->path(), folder, error).generic_string(), bytes.str(), {}, {}});
  }
  // An error from iteration or path resolution ends the load with its message.
  if (error) return "cannot read " + folder.string() + ": " + error.message();
  std::sort(loaded->owned_.begin(), loaded->owned_.end(),
            [](const Owned& a, const Owned& b) { return a.path < b.path; });
  // The views point into `owned_`, which no longer moves.
  for (auto& file : loaded->owned_) {
    const std::string_view type = media_type(file.path, file.content);
    if (type == "text/html") {
      file.digests = inline_script_digests(file.content);
      file.digest_views.assign(file.digests.begin(), file.digests.end());
    }
    if (file.path == "/index.html") {
      loaded->uses_captcha_ = file.content.find(kCaptchaMarker) != std::string::npos;
    }
    loaded->table_.push_back({file.path, type, file.content, file.digest_views});
  }
  return loaded;
}

}  // namespace serve
