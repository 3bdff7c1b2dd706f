// Item codes are unique per store in normal form, ignoring case. `products.sku_key`
// holds the key made here, under a unique index, so two tills saving the same code at
// once cannot both succeed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tallo::catalogue {

// Every run of white space (as JavaScript's \s counts it) made one space, then trimmed.
std::string item_code_normal_form(std::string_view code);
// The normal form case-folded; nullopt for an empty code (any number of items may have
// no code).
std::optional<std::string> item_code_key(std::string_view code);

}  // namespace tallo::catalogue
