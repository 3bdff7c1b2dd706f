/*
 * Finds each inline script element in an HTML document and turns its exact body into a CSP hash
 * source. Tag positions are searched in a lower-cased copy, which has the same length as the input
 * because tolower maps byte to byte, so each offset found there also cuts the original text, and
 * the digested bytes keep their original case.
 */
#include "serve/inline_scripts.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

namespace serve {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// True when the tag's attribute list names a src attribute.
bool has_src_attribute(std::string_view attributes) {
  std::string text = lower(attributes);
  // A hit counts only when it starts a word and is followed, after optional spaces, by '=': " src
  // = a.js" matches, while "data-src=x" and "srcset=x" do not.
  for (std::size_t at = text.find("src"); at != std::string::npos; at = text.find("src", at + 1)) {
    bool starts_word = at == 0 || std::isspace(static_cast<unsigned char>(text[at - 1]));
    std::size_t after = at + 3;
    while (after < text.size() && std::isspace(static_cast<unsigned char>(text[after]))) ++after;
    if (starts_word && after < text.size() && text[after] == '=') return true;
  }
  return false;
}

std::string sha256_source(std::string_view script) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(script.data()), script.size());
  char encoded[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(encoded, sizeof encoded, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  // Padded base64 wrapped in quotes, the form a CSP source expression takes.
  return "'sha256-" + std::string(encoded) + "'";
}

}  // namespace

std::vector<std::string> inline_script_digests(std::string_view html) {
  std::vector<std::string> digests;
  const std::string text = lower(html);
  std::size_t at = 0;
  while ((at = text.find("<script", at)) != std::string::npos) {
    std::size_t name_end = at + 7;
    // Skips names such as "<scripts"; the search resumes just past the seven characters.
    if (name_end < text.size() && !std::isspace(static_cast<unsigned char>(text[name_end])) &&
        text[name_end] != '>') {
      at = name_end;
      continue;
    }
    std::size_t tag_end = text.find('>', name_end);
    // An unterminated tag or a missing closing tag ends the scan; scripts found before it keep
    // their digests.
    if (tag_end == std::string::npos) break;
    std::size_t close = text.find("</script", tag_end + 1);
    if (close == std::string::npos) break;
    if (!has_src_attribute(html.substr(name_end, tag_end - name_end))) {
      digests.push_back(sha256_source(html.substr(tag_end + 1, close - tag_end - 1)));
    }
    at = close + 8;
  }
  return digests;
}

}  // namespace serve
