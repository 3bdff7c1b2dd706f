// One procedure call as a procedure sees it: the open write transaction, the caller
// resolved inside it, the named arguments and the time the call started.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api.h"
#include "db/db.h"
#include "rpc/args.h"

namespace tallo::rpc {

struct Call {
  db::Connection& conn;
  const Principal& who;
  access::Context ctx;
  Args args;
  int64_t now_ms;

  // The caller's business; refuses when the account has none yet.
  const std::string& business() const;
  // A live staff session of the business; refuses with the "Locked" message otherwise.
  void require_session() const;
  // `require_session` plus the change permission `code`; `table` names what the write
  // touches in the refusal text.
  void require_permission(const std::string& code, const std::string& table) const;
};

// A procedure's answer: a JSON value, or nothing (204, like a void function).
using Result = std::optional<nlohmann::json>;
using Handler = std::function<Result(Call&)>;

struct Procedure {
  std::string_view name;
  // Named arguments it accepts besides `p_token`, which every procedure accepts because
  // the till's staff-session call always adds it.
  std::vector<std::string_view> params;
  Handler run;
};

// Every procedure, from each area's list.
const std::vector<Procedure>& procedures();
const Procedure* find_procedure(std::string_view name);

// Each area's procedures (one file per area).
std::vector<Procedure> business_procedures();
std::vector<Procedure> session_procedures();
std::vector<Procedure> staff_procedures();
std::vector<Procedure> stock_procedures();
std::vector<Procedure> checkout_procedures();

}  // namespace tallo::rpc
