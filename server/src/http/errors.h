// Error answers in the shapes the gateway, PostgREST and the storage service give.
#pragma once

#include <optional>
#include <string>

#include "api.h"

namespace tallo::http {

// {"code","details","hint","message"} with PostgREST's content type.
ApiResponse pgrst_error(int status, const std::string& code, const std::string& message,
                        const std::optional<std::string>& details = std::nullopt,
                        const std::optional<std::string>& hint = std::nullopt);

// The gateway's {"message"[,"hint"]} answers (missing or unknown API key, no route).
ApiResponse gateway_error(int status, const std::string& message,
                          const std::optional<std::string>& hint = std::nullopt);

// The storage service's {"statusCode","code","error","message"} answers.
ApiResponse storage_error(int status, const std::string& status_code, const std::string& code,
                          const std::string& error, const std::string& message);

}  // namespace tallo::http
