// The stock area's procedures, one file each where they are long.
#pragma once

#include "rpc/call.h"

namespace tallo::rpc {

Result save_product(Call& call);
Result low_stock(Call& call);

}  // namespace tallo::rpc
