/*
 * Gathers the remote procedures of every area into one list sorted by name and looks them up by
 * name. Call's guards stack up: first a business, then a staff session, then a permission.
 */
#include <algorithm>

#include "rpc/call.h"
#include "rpc/errors.h"

namespace tallo::rpc {

const std::vector<Procedure>& procedures() {
  // Built once, on first use. The five lists are merged and then sorted so that find_procedure can
  // binary-search them.
  static const std::vector<Procedure> all = [] {
    std::vector<Procedure> out;
    for (auto area : {business_procedures, session_procedures, staff_procedures, stock_procedures,
                      checkout_procedures}) {
      auto list = area();
      std::move(list.begin(), list.end(), std::back_inserter(out));
    }
    std::sort(out.begin(), out.end(),
              [](const Procedure& a, const Procedure& b) { return a.name < b.name; });
    return out;
  }();
  return all;
}

const Procedure* find_procedure(std::string_view name) {
  const auto& all = procedures();
  // lower_bound returns the first entry not below the name, and it counts as a hit only when the
  // names match exactly.
  auto it = std::lower_bound(all.begin(), all.end(), name,
                             [](const Procedure& p, std::string_view n) { return p.name < n; });
  return it != all.end() && it->name == name ? &*it : nullptr;
}

const std::string& Call::business() const {
  if (!ctx.business_id) throw Refusal("Set up your business first.");
  return *ctx.business_id;
}

void Call::require_session() const {
  // Called only for its check, so a caller with no business is told to set one up before being
  // told the till is locked.
  business();
  if (!ctx.has_staff()) throw Refusal(kLockedMessage);
}

void Call::require_permission(const std::string& code, const std::string& table) const {
  require_session();
  if (!ctx.can(code)) throw Forbidden(table);
}

}  // namespace tallo::rpc
