// Media types of the embedded interface files. Decided once, when the files are
// embedded: the content signature first (fonts, JPEG, PNG; SVG is never sniffed),
// then the extension, then application/octet-stream.
#pragma once

#include <string_view>

namespace serve {

std::string_view media_type(std::string_view path, std::string_view content);

}  // namespace serve
