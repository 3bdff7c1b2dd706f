/*
 * Saves a document supplied by the page to a path the user chooses. save_file cleans the proposed
 * name, decodes the base64 payload and checks its size, then asks the desktop for a path with a
 * filter taken from the cleaned name, and writes only when a path comes back. Because decoding and
 * the size check come first, a bad payload is rejected without opening a dialog; a cancelled
 * dialog returns nothing and writes nothing.
 */
#include "tools/save_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "bridge/rejected.h"

namespace tools {
namespace {

bool is_space(unsigned char c) {
  return std::isspace(c) != 0;
}

std::vector<unsigned char> decode_base64(std::string_view data) {
  // An upper bound on the decoded size, since every 4 characters give at most 3 bytes, plus slack
  // for a partial last group; 8 characters reserve 9 bytes.
  std::vector<unsigned char> bytes(data.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // No characters are ignored, so whitespace or line breaks in the payload are rejected.
  int code = sodium_base642bin(bytes.data(), bytes.size(), data.data(), data.size(), nullptr,
                               &length, &end, sodium_base64_VARIANT_ORIGINAL);
  std::size_t parsed = end == nullptr ? 0 : static_cast<std::size_t>(end - data.data());
  if (code != 0 || parsed != data.size()) {
    // When decoding stopped early, the offset of the first unread character is reported; when all
    // input was read but the call still failed, the length or padding was wrong.
    std::string fault = parsed < data.size() ? "invalid symbol at offset " + std::to_string(parsed)
                                             : std::string("invalid length or padding");
    throw bridge::Rejected("invalid file payload: " + fault);
  }
  bytes.resize(length);
  return bytes;
}

void write_file(const std::string& path, const std::vector<unsigned char>& bytes) {
  // Truncates any existing file; the 0666 mode is narrowed by the process umask.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw bridge::Rejected(std::string("could not create file: ") + std::strerror(errno));
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    // An interrupted write is retried, and a write of zero bytes is reported as EIO so the loop
    // cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int error = n < 0 ? errno : EIO;
      ::close(fd);
      throw bridge::Rejected(std::string("could not write file: ") + std::strerror(error));
    }
    written += static_cast<std::size_t>(n);
  }
  // close can report a deferred write error, so its result is checked as well.
  if (::close(fd) != 0) {
    throw bridge::Rejected(std::string("could not write file: ") + std::strerror(errno));
  }
}

}  // namespace

std::string clean_file_name(std::string_view proposed) {
  // Only the part after the last slash of either kind is kept: "../rep:ort?.pdf " becomes
  // "rep:ort?.pdf" after trimming and "report.pdf" after the filtering below.
  std::string_view last = proposed.substr(proposed.find_last_of("/\\") + 1);
  while (!last.empty() && is_space(last.front())) last.remove_prefix(1);
  while (!last.empty() && is_space(last.back())) last.remove_suffix(1);
  std::string cleaned;
  for (char c : last) {
    if (static_cast<unsigned char>(c) < 0x20) continue;
    if (std::string_view("\"*:<>?|").find(c) != std::string_view::npos) continue;
    cleaned += c;
  }
  // A name that cleans to nothing, such as "dir/" or "?", gets the default name.
  return cleaned.empty() ? "tallo-document" : cleaned;
}

std::optional<platform::FileFilter> filter_for(std::string_view cleaned_name) {
  auto dot = cleaned_name.find_last_of('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string extension(cleaned_name.substr(dot + 1));
  // An extension counts only if it has 1 to 8 ASCII letters or digits; "Report.PDF" gives the PDF
  // filter, while "a.gz" gives none because only pdf, csv and txt are mapped.
  if (extension.empty() || extension.size() > 8) return std::nullopt;
  for (char& c : extension) {
    if (static_cast<unsigned char>(c) > 0x7F || !std::isalnum(static_cast<unsigned char>(c))) {
      return std::nullopt;
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (extension == "pdf") return platform::FileFilter{"PDF", "pdf"};
  if (extension == "csv") return platform::FileFilter{"Spreadsheet", "csv"};
  if (extension == "txt") return platform::FileFilter{"Text", "txt"};
  return std::nullopt;
}

std::optional<std::string> save_file(platform::Desktop& desktop, std::string_view name,
                                     std::string_view base64_data) {
  std::string cleaned = clean_file_name(name);
  std::vector<unsigned char> bytes = decode_base64(base64_data);
  if (bytes.size() > kMaxSavedBytes) throw bridge::Rejected("document is too large to save");
  std::optional<std::string> path = desktop.choose_save_path(cleaned, filter_for(cleaned));
  if (!path) return std::nullopt;
  write_file(*path, bytes);
  return path;
}

void register_save_file(bridge::Dispatcher& dispatcher, platform::Desktop& desktop) {
  dispatcher.add("save_file", bridge::Runs::kWorker, [&desktop](const bridge::Args& args) {
    std::string name = args.string("name");
    std::string data = args.string("data");
    std::optional<std::string> path = save_file(desktop, name, data);
    // Returns the chosen path, or JSON null when the user cancelled the dialog.
    return path ? bridge::Json(*path) : bridge::Json();
  });
}

}  // namespace tools
