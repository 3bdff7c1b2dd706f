// Serving files from a folder: safe path joining, media types and validators.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tallo::http {

// Joins a decoded URL path below `root`. Nothing when a segment is empty, ".", "..",
// holds a backslash or a control byte, or when the result (symbolic links resolved)
// leaves `root`.
std::optional<std::filesystem::path> safe_join(const std::filesystem::path& root,
                                               std::string_view url_path);

std::string media_type(const std::filesystem::path& file);

struct FileFacts {
  uint64_t size = 0;
  std::string etag;           // "\"<size>-<mtime ns>\""
  std::string last_modified;  // IMF-fixdate
  int64_t mtime_s = 0;
};
std::optional<FileFacts> regular_file_facts(const std::filesystem::path& file);

// Parses an IMF-fixdate; nothing when malformed.
std::optional<int64_t> parse_http_date(const std::string& text);

}  // namespace tallo::http
