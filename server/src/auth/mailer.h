// Outgoing mail: through SMTP (libcurl) when a server is configured, otherwise as
// .eml files in the data folder's mail/ (tests and local runs read them there).
#pragma once

#include <atomic>
#include <string>

#include "config/config.h"

namespace tallo::auth {

struct Mail {
  std::string to;  // one address, already validated (no CR or LF)
  std::string subject;
  std::string text;
};

class Mailer {
 public:
  Mailer(config::Smtp smtp, std::string mail_dir);
  // Throws std::runtime_error when the mail could not be handed over.
  void send(const Mail& mail);

  // The full RFC 5322 message (also the file contents).
  std::string render(const Mail& mail) const;

 private:
  void write_file(const std::string& message);
  void send_smtp(const Mail& mail, const std::string& message);
  config::Smtp smtp_;
  std::string mail_dir_;
  std::atomic<uint64_t> seq_{0};
};

// The address inside "Name <addr>" or the text itself.
std::string bare_address(const std::string& from);

}  // namespace tallo::auth
