// How a procedure says no. Each kind maps to one PostgREST error shape in the
// dispatcher; anything else a procedure throws is an internal error, logged and
// answered with a safe message.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "access/rules.h"
#include "api.h"

namespace tallo::rpc {

// A rule of the shop refused the call; the message is shown to the user as it stands
// (400, code P0001, as a raised exception reaches supabase-js).
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A refusal that keeps what the procedure wrote before it (a wrong PIN still counts
// against the throttle although the call fails). Throw it before writing anything else.
struct KeptRefusal : Refusal {
  using Refusal::Refusal;
};

// An argument is missing or of the wrong type (400, code 22023).
struct BadArgument : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The caller's staff session lacks the permission for this write (403, code 42501). The
// message is PostgreSQL's row-level refusal so the till shows its "no access" text.
struct Forbidden : std::runtime_error {
  explicit Forbidden(const std::string& table);
};

// No signed-in account (401, code 42501).
struct NotSignedIn : std::runtime_error {
  NotSignedIn() : std::runtime_error("Sign in to continue.") {}
};

// The refusal every staff-scoped procedure gives when the session has ended, the same
// text reads give.
using access::kLockedMessage;

// A PostgREST error body: {"code","details","hint","message"}.
ApiResponse error_response(int status, const std::string& code, const std::string& message,
                           const std::optional<std::string>& details = std::nullopt,
                           const std::optional<std::string>& hint = std::nullopt);

}  // namespace tallo::rpc
