// `?` placeholders to PostgreSQL's `$1, $2, ...`, skipping string literals ('...',
// E'...' with backslash escapes, $tag$...$tag$), quoted identifiers and comments.
#pragma once

#include <string>
#include <string_view>

namespace tallo::db {

struct Rewritten {
  std::string sql;
  size_t params = 0;
};

Rewritten number_placeholders(std::string_view sql);

}  // namespace tallo::db
