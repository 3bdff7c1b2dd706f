// Who may read which table: the one declarative table of read rules. Every row of every
// table belongs to one business and an account sees only its own business's rows; on
// top of that each table names whether the account alone may read it (before any staff
// member unlocks a till) or which permission codes of a live staff session open it.
// The owner holds every code. A table without a rule is read by no one.
#pragma once

#include <string_view>
#include <vector>

#include "api.h"

namespace tallo::access {

struct ReadRule {
  std::string_view table;
  // Readable by the signed-in account without a staff session (the till needs these
  // to show the PIN screen and the store choice).
  bool before_unlock = false;
  // With a live staff session: any of these codes opens the table; empty means any
  // live session does.
  std::vector<std::string_view> any_of;
};

const std::vector<ReadRule>& read_rules();
// nullptr when the table has no rule.
const ReadRule* read_rule(std::string_view table);

enum class Visibility {
  kRows,    // the business's rows
  kNone,    // no rows (a filter, as row-level security does, not an error)
  kLocked,  // a staff session was presented but has ended: the caller must unlock again
};

Visibility visibility(const Context& ctx, std::string_view table);

// The refusal for an ended, expired or revoked staff session; the till ends its
// session when a message contains "Locked".
inline constexpr const char* kLockedMessage = "Locked. Enter your PIN to continue.";

}  // namespace tallo::access
