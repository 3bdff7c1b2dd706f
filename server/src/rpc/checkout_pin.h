// The approval PIN a capped cashier's discount needs: someone active in the business who
// holds approvals types their PIN on the cashier's till. Guesses go through the same
// throttle as unlocking a till, counted on the cashier's device and the business.
#pragma once

#include <optional>
#include <string>

#include "rpc/call.h"

namespace tallo::rpc {

// Returns the approver's staff id, or refuses. A wrong PIN is refused with
// `KeptRefusal` so its count is stored; call it before the sale writes anything.
std::string check_override_pin(Call& call, const std::optional<std::string>& pin);

}  // namespace tallo::rpc
