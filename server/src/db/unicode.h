// Unicode text helpers shared by the SQLite functions and the item-code keys: simple
// case folding (lower case per code point, as PostgreSQL's lower() does under a UTF-8
// character type) and LIKE matching with `\` as the escape character.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tallo::db {

// Lower-cases every code point; malformed UTF-8 bytes become U+FFFD.
std::string fold_case(std::string_view utf8);

// LIKE match: `%` any run of characters, `_` one character, `\` makes the next one
// literal. `fold` compares case-insensitively. Throws std::invalid_argument when the
// pattern ends with a lone escape, as PostgreSQL does.
bool like_match(std::string_view text, std::string_view pattern, bool fold);

}  // namespace tallo::db
