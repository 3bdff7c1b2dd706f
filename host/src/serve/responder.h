// Answers the web view's requests for interface files from the embedded table.
// Thread-compatible: one responder may serve from any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "serve/csp.h"
#include "serve/embedded.h"

namespace serve {

struct Response {
  std::string_view media_type;
  bool html = false;
  // For HTML the document with its nonces filled in.
  std::string document;
  // The embedded bytes, for everything but HTML.
  std::string_view content;
  // The Content-Security-Policy header value; empty when not HTML.
  std::string policy;
  std::string script_nonce;
  std::string style_nonce;

  std::string_view body() const { return html ? std::string_view(document) : content; }
};

class Responder {
 public:
  // `files` must be sorted by path and outlive the responder.
  Responder(std::span<const EmbeddedFile> files, Policy base_policy);

  // The file for a request path (no query or fragment), following the fallback
  // chain path, path + ".html", path + "/index.html", "/index.html". Null when not
  // even "/index.html" is embedded.
  const EmbeddedFile* find(std::string_view path) const;

  // A miss on the whole chain yields an empty body of type text/plain.
  Response respond(std::string_view path) const;

 private:
  const EmbeddedFile* exact(std::string_view path) const;

  std::span<const EmbeddedFile> files_;
  Policy base_policy_;
};

// A fresh random nonce (hex, 128 bits). Needs libsodium initialised.
std::string new_nonce();

}  // namespace serve
