/*
 * Builds a plain-text message from a Mail and hands it off, by SMTP through libcurl or, when no
 * SMTP URL is set, as a file in mail_dir_. send rejects a recipient containing CR or LF, renders
 * the message and then picks the route. Both routes throw std::runtime_error on failure.
 */
#include "auth/mailer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "auth/tokens.h"

namespace tallo::auth {
namespace {

// The time is always UTC, hence the fixed +0000 offset.
std::string rfc2822_date() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  return buf;
}

struct Upload {
  const std::string* data;
  size_t offset = 0;
};

// libcurl read callback. It copies at most size*n bytes from offset onward and returns 0 once the
// message is used up, which ends the upload. Example: a 10,000-byte message read in 4,096-byte
// calls gives 4096, 4096, 1808, then 0.
size_t read_upload(char* buf, size_t size, size_t n, void* userp) {
  auto* up = static_cast<Upload*>(userp);
  size_t room = size * n;
  size_t left = up->data->size() - up->offset;
  size_t take = left < room ? left : room;
  memcpy(buf, up->data->data() + up->offset, take);
  up->offset += take;
  return take;
}

}  // namespace

// "Name <a@b>" gives "a@b". Without a '<' … '>' pair in that order, the text is returned
// unchanged.
std::string bare_address(const std::string& from) {
  auto lt = from.find('<');
  auto gt = from.rfind('>');
  if (lt != std::string::npos && gt != std::string::npos && gt > lt)
    return from.substr(lt + 1, gt - lt - 1);
  return from;
}

Mailer::Mailer(config::Smtp smtp, std::string mail_dir)
    : smtp_(std::move(smtp)), mail_dir_(std::move(mail_dir)) {}

std::string Mailer::render(const Mail& m) const {
  std::string domain = bare_address(smtp_.from);
  // With no '@', find gives npos, and npos + 1 wraps to 0, so the whole address is kept as the
  // domain.
  domain = domain.substr(domain.find('@') + 1);
  std::string msg;
  msg += "From: " + smtp_.from + "\r\n";
  msg += "To: " + m.to + "\r\n";
  msg += "Subject: " + m.subject + "\r\n";
  msg += "Date: " + rfc2822_date() + "\r\n";
  msg += "Message-ID: <" + uuid_v4() + "@" + domain + ">\r\n";
  msg += "MIME-Version: 1.0\r\n";
  msg += "Content-Type: text/plain; charset=utf-8\r\n";
  msg += "Content-Transfer-Encoding: 8bit\r\n\r\n";
  // Each '\n' becomes "\r\n", the line ending that mail messages use.
  for (char ch : m.text) {
    if (ch == '\n')
      msg += "\r\n";
    else
      msg.push_back(ch);
  }
  // Makes sure the message ends with a CRLF.
  if (msg.size() < 2 || msg.compare(msg.size() - 2, 2, "\r\n") != 0) msg += "\r\n";
  return msg;
}

void Mailer::send(const Mail& mail) {
  if (mail.to.find_first_of("\r\n") != std::string::npos)
    throw std::runtime_error("refusing a mail address with a line break");
  std::string message = render(mail);
  if (smtp_.url.empty())
    write_file(message);
  else
    send_smtp(mail, message);
}

// Written under a temporary name and renamed, so a reader never sees half a mail.
void Mailer::write_file(const std::string& message) {
  char name[64];
  // Microsecond time plus an atomic sequence number, zero-padded to six digits, so two mails
  // written in the same microsecond, even by concurrent callers, get different names.
  snprintf(name, sizeof name, "%lld-%06llu.eml", static_cast<long long>(micros_now()),
           static_cast<unsigned long long>(seq_.fetch_add(1) % 1000000));
  std::filesystem::path final_path = std::filesystem::path(mail_dir_) / name;
  std::filesystem::path tmp = final_path;
  tmp += ".tmp";
  // Readable only by the owner. O_TRUNC overwrites a leftover temporary file of the same name.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write a mail file");
  // A single write. A short write counts as a failure.
  bool ok = ::write(fd, message.data(), message.size()) == static_cast<ssize_t>(message.size());
  ::close(fd);
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, final_path, ec);
  if (!ok || ec) throw std::runtime_error("cannot write a mail file");
  fprintf(stderr, "mail written to %s\n", final_path.c_str());
}

void Mailer::send_smtp(const Mail& mail, const std::string& message) {
  CURL* curl = curl_easy_init();
  if (!curl) throw std::runtime_error("cannot start an SMTP transfer");
  Upload up{&message};
  curl_slist* rcpt = curl_slist_append(nullptr, ("<" + mail.to + ">").c_str());
  std::string from = "<" + bare_address(smtp_.from) + ">";
  curl_easy_setopt(curl, CURLOPT_URL, smtp_.url.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, read_upload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &up);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  // The whole transfer may take at most 20 s. NOSIGNAL keeps libcurl from using signals, which
  // matters in a threaded server.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Without a user name, no login is sent and TLS is not demanded.
  if (!smtp_.user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, smtp_.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, smtp_.password.c_str());
    // Credentials never cross the network in the clear: STARTTLS is required.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  }
  CURLcode rc = curl_easy_perform(curl);
  // Frees the handle and the recipient list before the result is checked, so a failed transfer
  // leaks neither.
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) throw std::runtime_error(std::string("SMTP: ") + curl_easy_strerror(rc));
}

}  // namespace tallo::auth
