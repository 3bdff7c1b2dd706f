// The CSP source expressions ('sha256-…') of an HTML document's inline scripts,
// so the policy can allow exactly those scripts and no injected ones.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace serve {

// Scripts with a src attribute are not inline and are skipped; an empty inline
// script still has a digest. Needs libsodium initialised.
std::vector<std::string> inline_script_digests(std::string_view html);

}  // namespace serve
