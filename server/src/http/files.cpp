/*
 * Helps serve files from a folder on disk. `safe_join` maps a URL path to a file under a root, or
 * refuses it. `media_type` picks a Content-Type from the extension. `regular_file_facts` reads
 * size and modification time and derives the ETag and Last-Modified validators. `parse_http_date`
 * turns a conditional-request date back into Unix seconds so it can be compared with `mtime_s`.
 */
#include "http/files.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <map>

namespace fs = std::filesystem;

namespace tallo::http {

std::optional<fs::path> safe_join(const fs::path& root, std::string_view url_path) {
  fs::path out = root;
  size_t pos = 0;
  while (pos < url_path.size() && url_path[pos] == '/') ++pos;
  // An empty path or one made only of slashes such as "/" has no file name and is refused.
  if (pos >= url_path.size()) return std::nullopt;
  while (pos <= url_path.size()) {
    size_t slash = url_path.find('/', pos);
    std::string_view seg =
        url_path.substr(pos, slash == std::string_view::npos ? url_path.npos : slash - pos);
    // Empty segments also catch "a//b" and a trailing slash such as "assets/".
    if (seg.empty() || seg == "." || seg == "..") return std::nullopt;
    if (std::any_of(seg.begin(), seg.end(),
                    [](unsigned char c) { return c < 0x20 || c == '\\' || c == 0x7f; }))
      return std::nullopt;
    out /= std::string(seg);
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  std::error_code ec;
  // weakly_canonical resolves the symbolic links of the existing part of the path, so a link
  // pointing outside the root is caught by the prefix check below.
  fs::path real_root = fs::weakly_canonical(root, ec);
  if (ec) return std::nullopt;
  fs::path real = fs::weakly_canonical(out, ec);
  if (ec) return std::nullopt;
  auto r = real_root.native(), f = real.native();
  // The root must be followed by '/', so root "/srv/web" rejects "/srv/webx/a"; a path equal to
  // the root is refused too.
  if (f.size() <= r.size() || f.compare(0, r.size(), r) != 0 || f[r.size()] != '/')
    return std::nullopt;
  // Returns the joined path, not the resolved one.
  return out;
}

std::string media_type(const fs::path& file) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".txt", "text/plain; charset=utf-8"},
      {".csv", "text/csv; charset=utf-8"},
      {".xml", "application/xml"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".avif", "image/avif"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".wasm", "application/wasm"},
      {".pdf", "application/pdf"},
      {".zip", "application/zip"},
      {".msi", "application/x-msi"},
      {".exe", "application/vnd.microsoft.portable-executable"},
      {".sig", "application/octet-stream"},
      {".minisig", "text/plain; charset=utf-8"},
  };
  // Only the last extension counts, compared lower-case: "LOGO.PNG" gives image/png, while
  // "a.tar.gz" looks up ".gz" and falls back to octet-stream.
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto it = types.find(ext);
  return it == types.end() ? "application/octet-stream" : it->second;
}

std::optional<FileFacts> regular_file_facts(const fs::path& file) {
  struct stat st {};
  // Symbolic links are followed by stat; directories, devices and missing files give nothing.
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FileFacts f;
  f.size = static_cast<uint64_t>(st.st_size);
  f.mtime_s = st.st_mtim.tv_sec;
  char buf[64];
  // The ETag is hex size, a dash, then hex mtime in nanoseconds: 255 bytes at 1 s 0 ns gives
  // "\"ff-3b9aca00\"", so any rewrite changes it.
  snprintf(buf, sizeof buf, "\"%llx-%llx\"", static_cast<unsigned long long>(st.st_size),
           static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ull +
               static_cast<unsigned long long>(st.st_mtim.tv_nsec));
  f.etag = buf;
  std::tm tm{};
  time_t t = st.st_mtim.tv_sec;
  gmtime_r(&t, &tm);
  // Last-Modified keeps only whole seconds, which is why `mtime_s` is stored for comparisons.
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  f.last_modified = buf;
  return f;
}

std::optional<int64_t> parse_http_date(const std::string& text) {
  std::tm tm{};
  const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  // The whole string must match the format, so a trailing extra or an empty header gives nothing.
  if (!end || *end != '\0') return std::nullopt;
  // timegm reads the fields as UTC, matching the GMT in the format.
  return static_cast<int64_t>(timegm(&tm));
}

}  // namespace tallo::http
