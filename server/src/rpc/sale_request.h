// The arguments of `checkout_ref`, read and checked before anything touches the
// database, and the digest that tells a true replay from a different request that
// reuses a client reference.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rpc/args.h"
#include "rpc/sale_math.h"

namespace tallo::rpc {

struct SaleLine {
  std::string product_id;
  int64_t qty;  // hundredths of a unit, above 0
};

struct SaleRequest {
  std::string client_ref;
  std::optional<std::string> occurred_at;  // canonical time text; only for a replayed sale
  std::string store_id;
  sale::Kind kind = sale::Kind::kSale;
  std::vector<SaleLine> items;  // one per item, in cart order
  int64_t payment = 0;
  std::string method;
  std::optional<std::string> customer_name;
  std::optional<std::string> customer_phone;
  std::optional<std::string> note;
  std::vector<sale::Tender> tenders;
  std::map<std::string, int64_t> discounts;  // product id -> amount above 0
  std::optional<std::string> override_pin;

  // SHA-256 (hex) of everything that decides what is recorded. The token, the time it
  // happened and the approval PIN are left out: a sale first tried online and resent
  // from the outbox later carries a time and may come through another staff session.
  std::string digest() const;
};

SaleRequest read_sale_request(const Args& args);

// The `p_*` names `checkout_ref` accepts besides `p_token`.
const std::vector<std::string_view>& sale_request_params();

}  // namespace tallo::rpc
