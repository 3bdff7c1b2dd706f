// Free text typed into a form, checked the way the till's own forms check it, so a
// caller that skipped those checks still gets the same messages.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tallo::rpc {

// Runs of white space become one space and the ends are trimmed. Refuses with
// "{label} is required", "{label} must be {limit} characters or fewer" (counted in
// characters) or "{label} cannot contain <, >, backticks or control characters".
std::string required_text(std::string_view value, std::string_view label, size_t limit);

// As `required_text`, but empty (after trimming) or absent gives nothing.
std::optional<std::string> optional_text(const std::optional<std::string>& value,
                                         std::string_view label, size_t limit);

}  // namespace tallo::rpc
