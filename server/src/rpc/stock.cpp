#include "rpc/call.h"

namespace tallo::rpc {

std::vector<Procedure> stock_procedures() {
  return {};
}

}  // namespace tallo::rpc
