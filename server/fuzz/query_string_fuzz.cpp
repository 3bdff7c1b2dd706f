// libFuzzer target for the REST query-string parser: any bytes as a query string (and
// the Range and Accept headers) either parse or give a PostgREST error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rest/problem.h"
#include "rest/request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\n');
  tallo::ApiRequest req;
  req.method = "GET";
  req.path = "products";
  req.query = input.substr(0, cut);
  if (cut != std::string::npos) {
    std::string rest = input.substr(cut + 1);
    size_t second = rest.find('\n');
    req.headers["range"] = rest.substr(0, second);
    if (second != std::string::npos) req.headers["accept"] = rest.substr(second + 1);
  }
  try {
    tallo::rest::parse_request(req);
  } catch (const tallo::rest::Problem& p) {
    (void)p.body();
  }
  return 0;
}
