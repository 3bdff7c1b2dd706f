/*
 * Sends one file as the answer to an HTTP request. `send_file` first sets the validators and
 * caching headers, then answers 304 when a conditional header shows the client copy is current.
 * Otherwise it hands the HTTP library a content provider that reads the file in slices with pread.
 * Range requests are served by the library asking the provider for the offsets it needs.
 */
#include "http/send_file.h"

#include <fcntl.h>
#include <httplib.h>
#include <unistd.h>

#include <memory>

namespace tallo::http {
namespace {

bool etag_matches(const std::string& header, const std::string& etag) {
  // "*" matches any current file.
  if (header == "*") return true;
  size_t pos = 0;
  while (pos < header.size()) {
    size_t comma = header.find(',', pos);
    std::string item =
        header.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    auto b = item.find_first_not_of(' ');
    auto e = item.find_last_not_of(' ');
    if (b != std::string::npos) {
      item = item.substr(b, e - b + 1);
      // A weak "W/" prefix is dropped before comparing, so weak and strong tags compare equal.
      if (item.rfind("W/", 0) == 0) item = item.substr(2);
      if (item == etag) return true;
    }
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return false;
}

// Owns one descriptor and closes it when destroyed.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

void send_file(const httplib::Request& req, httplib::Response& res, const FileAnswer& a) {
  res.set_header("ETag", a.facts.etag);
  res.set_header("Last-Modified", a.facts.last_modified);
  res.set_header("Cache-Control", a.cache_control);
  res.set_header("Accept-Ranges", "bytes");
  for (const auto& [k, v] : a.extra) res.set_header(k, v);

  std::string inm = req.get_header_value("If-None-Match");
  bool fresh = false;
  // If-None-Match takes precedence; If-Modified-Since is only consulted when it is absent.
  if (!inm.empty()) {
    fresh = etag_matches(inm, a.facts.etag);
  } else if (auto since = parse_http_date(req.get_header_value("If-Modified-Since"))) {
    fresh = a.facts.mtime_s <= *since;
  }
  if (fresh) {
    res.status = 304;
    return;
  }
  // Shared ownership keeps the descriptor open for as long as the library holds the provider,
  // which outlives this call.
  auto fd = std::make_shared<Fd>();
  fd->fd = ::open(a.file.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened, or an empty one, is answered with an empty body.
  if (fd->fd < 0 || a.facts.size == 0) {
    res.set_content("", a.media_type.c_str());
    return;
  }
  // The status stays unset so the library answers 200, or 206 for a Range request.
  res.set_content_provider(a.facts.size, a.media_type.c_str(),
                           [fd](size_t offset, size_t length, httplib::DataSink& sink) {
                             char buf[64 * 1024];
                             size_t want = length < sizeof buf ? length : sizeof buf;
                             ssize_t n = ::pread(fd->fd, buf, want, static_cast<off_t>(offset));
                             // A read error or an early end of file returns false, which ends the
                             // transfer.
                             if (n <= 0) return false;
                             return sink.write(buf, static_cast<size_t>(n));
                           });
}

}  // namespace tallo::http
