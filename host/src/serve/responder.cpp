/*
 * Serves embedded interface files by request path, resolving it through a chain of exact lookups
 * in the sorted table. Non-HTML files come back as views of the embedded bytes. Each HTML response
 * gets two fresh nonces, a policy built from a copy of the base policy plus the nonces and the
 * file's inline-script digests, and a copy of the document with the nonce placeholders filled in.
 * No shared state is written, so respond can run on several threads at once.
 */
#include "serve/responder.h"

#include <sodium.h>

#include <algorithm>

namespace serve {
namespace {

constexpr std::string_view kScriptPlaceholder = "__HOST_SCRIPT_NONCE__";
constexpr std::string_view kStylePlaceholder = "__HOST_STYLE_NONCE__";

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so replacement text is never scanned again.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string new_nonce() {
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  // Sixteen random bytes give 32 hex characters, and the buffer has one more slot for the
  // terminator that sodium_bin2hex writes.
  return hex;
}

Responder::Responder(std::span<const EmbeddedFile> files, Policy base_policy)
    : files_(files), base_policy_(std::move(base_policy)) {}

const EmbeddedFile* Responder::exact(std::string_view path) const {
  // Binary search, which depends on the table being sorted by path as the constructor requires.
  auto it =
      std::lower_bound(files_.begin(), files_.end(), path,
                       [](const EmbeddedFile& file, std::string_view p) { return file.path < p; });
  return it != files_.end() && it->path == path ? &*it : nullptr;
}

const EmbeddedFile* Responder::find(std::string_view path) const {
  std::string request(path);
  if (const auto* file = exact(request)) return file;
  if (const auto* file = exact(request + ".html")) return file;
  std::string folder = request;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  if (const auto* file = exact(folder + "/index.html")) return file;
  return exact("/index.html");
}

Response Responder::respond(std::string_view path) const {
  Response response;
  const EmbeddedFile* file = find(path);
  if (file == nullptr) {
    response.media_type = "text/plain";
    return response;
  }
  response.media_type = file->media_type;
  if (file->media_type != "text/html") {
    response.content = file->content;
    return response;
  }
  response.html = true;
  response.script_nonce = new_nonce();
  response.style_nonce = new_nonce();
  // Works on a copy, so the shared base policy is unchanged from one request to the next.
  Policy policy = base_policy_;
  policy.add("script-src", "'nonce-" + response.script_nonce + "'");
  policy.add("style-src", "'nonce-" + response.style_nonce + "'");
  for (std::string_view digest : file->script_digests) {
    policy.add("script-src", std::string(digest));
  }
  response.policy = policy.text();
  response.document = std::string(file->content);
  replace_all(response.document, kScriptPlaceholder, response.script_nonce);
  replace_all(response.document, kStylePlaceholder, response.style_nonce);
  return response;
}

}  // namespace serve
