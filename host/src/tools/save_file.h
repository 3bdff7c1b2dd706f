// Writes a document the page produced (PDF, CSV, image) to a file the user picks
// in the save dialog.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/dispatcher.h"
#include "platform/platform.h"

namespace tools {

inline constexpr std::size_t kMaxSavedBytes = 64 * 1024 * 1024;

// The proposed name reduced to a safe file name (last path element, trimmed, no
// control characters or " * : < > ? |); "tallo-document" when nothing is left.
std::string clean_file_name(std::string_view proposed);

// The one filter offered for a cleaned name: pdf, csv or txt by its extension,
// compared in lower case; nothing for any other name.
std::optional<platform::FileFilter> filter_for(std::string_view cleaned_name);

// The whole command: clean, decode, check the size, ask, write. Returns the
// chosen path (as valid UTF-8) or nothing when cancelled; throws bridge::Rejected.
std::optional<std::string> save_file(platform::Desktop& desktop, std::string_view name,
                                     std::string_view base64_data);

// Registers save_file (runs on the worker pool); `desktop` must outlive the
// dispatcher.
void register_save_file(bridge::Dispatcher& dispatcher, platform::Desktop& desktop);

}  // namespace tools
