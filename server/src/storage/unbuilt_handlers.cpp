// Weak stand-ins for the REST engine and the procedure dispatcher, so the server links
// and answers before those areas exist. The linker takes the first archive member that
// defines a symbol, weak or not, and the library's members follow the sorted source
// paths: this file must sort after src/rest/ and src/rpc/ for the real ones to win.
// Delete it once both areas define their handlers.
#include "api.h"
#include "http/errors.h"

namespace tallo {

namespace rest {
[[gnu::weak]] ApiResponse handle(db::Database&, const Principal&, const ApiRequest& req) {
  std::string table = req.path.substr(0, req.path.find('/'));
  return http::pgrst_error(404, "PGRST205",
                           "Could not find the table 'public." + table + "' in the schema cache");
}
}  // namespace rest

namespace rpc {
[[gnu::weak]] ApiResponse handle(db::Database&, const Principal&, const std::string& name,
                                 const ApiRequest&) {
  return http::pgrst_error(404, "PGRST202",
                           "Could not find the function public." + name + " in the schema cache");
}
}  // namespace rpc

}  // namespace tallo
