#include "rpc/call.h"

namespace tallo::rpc {

std::vector<Procedure> checkout_procedures() {
  return {};
}

}  // namespace tallo::rpc
