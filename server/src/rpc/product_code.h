// Item codes as the till types and prints them: the allowed characters, the generated
// ("auto") form, and finding the item of a store that already holds a code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/db.h"

namespace tallo::rpc {

// The code in normal form; nothing for an empty code. Refuses a code with other
// characters than letters, digits, spaces and . _ -, or longer than 64 characters.
std::optional<std::string> checked_item_code(const std::optional<std::string>& raw);

// "S" and 10 symbols of the 30-symbol alphabet (digits 2-9, letters without I, O, U, Y),
// drawn from the system's cryptographic random source.
std::string generate_item_code();

struct CodeHolder {
  std::string id;
  std::string name;
};

// Another item of the store whose code has the same key (normal form, any case).
std::optional<CodeHolder> code_holder(db::Connection& conn, const std::string& store_id,
                                      const std::string& key, const std::string& except_id);

}  // namespace tallo::rpc
