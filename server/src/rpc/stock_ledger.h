// Every change of a store's quantity on hand goes through here, so the quantity and its
// movement row are written together, in the caller's transaction, and the movement's
// balance is the quantity the row was left at.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "rpc/call.h"

namespace tallo::rpc {

struct Movement {
  std::string store_id;
  std::string product_id;
  std::string reason;
  std::optional<std::string> note;
  std::optional<std::string> ref_id;
};

// Adds `delta` (hundredths) to the quantity, creating the row at 0 when missing, and
// records the movement by the caller's staff member. Answers the balance after.
int64_t move_stock(Call& call, const Movement& m, int64_t delta);

// The current quantity, with the row created at 0 when missing and locked against other
// writers until the transaction ends.
int64_t locked_quantity(Call& call, const std::string& store_id, const std::string& product_id);

// Refuses a store that is not an open location of the caller's business, or one other
// than the location a bound staff member works at.
void check_work_store(Call& call, const std::string& store_id);

struct ProductRef {
  std::string id;
  std::string name;
  std::string store_id;
};

// An item of the caller's business; refuses when there is none with that id.
ProductRef find_product(Call& call, const std::string& product_id);

}  // namespace tallo::rpc
