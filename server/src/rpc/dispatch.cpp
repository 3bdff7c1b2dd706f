// POST /rest/v1/rpc/<name>: the procedure boundary. Everything a procedure throws is
// turned into PostgREST's error shape here, and nothing of a database failure's text
// leaves the server.
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "access/session_token.h"
#include "api.h"
#include "rpc/call.h"
#include "rpc/errors.h"

namespace tallo::rpc {
namespace {

// A body with more than 32 arrays or objects open at once is refused before it is parsed.
constexpr size_t kMaxNesting = 32;
constexpr size_t kMaxNameLength = 63;  // PostgreSQL's identifier limit

using json = nlohmann::json;

// Invalid UTF-8 inside strings is replaced during serialization instead of throwing.
std::string dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Deeply nested bodies are refused before parsing so no recursion depends on input.
bool nesting_within(const std::string& body, size_t limit) {
  // One pass counts open brackets outside strings. Inside a string, a backslash skips the next
  // character, so an escaped quote does not end the string. For example, {"a":"[[["} only reaches
  // depth 1. A closing bracket at depth 0 is ignored here; the parser rejects malformed JSON
  // afterwards.
  size_t depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

ApiResponse not_found(std::string_view name, std::vector<std::string> args) {
  // Names are sorted so the message does not depend on key order: arguments p_b and p_a give
  // "public.name(p_a, p_b)".
  std::sort(args.begin(), args.end());
  std::string list;
  for (const auto& a : args) list += (list.empty() ? "" : ", ") + a;
  const std::string fn = fmt::format("public.{}", name);
  const std::string message =
      args.empty()
          ? fmt::format("Could not find the function {} without parameters in the schema cache", fn)
          : fmt::format("Could not find the function {}({}) in the schema cache", fn, list);
  const std::string details = fmt::format(
      "Searched for the function {} {} or with a single unnamed json/jsonb parameter, but no "
      "matches were found in the schema cache.",
      fn, args.empty() ? "without parameters" : "with parameters " + list);
  return error_response(404, "PGRST202", message, details);
}

ApiResponse internal_error(std::string_view name, const char* cause) {
  // The cause is written only to the server log; the caller receives a fixed message.
  std::fprintf(stderr, "tallo-server: procedure %.*s failed: %s\n", static_cast<int>(name.size()),
               name.data(), cause);
  return error_response(500, "XX000", "Something went wrong. Please try again.");
}

ApiResponse run(db::Database& db, const Principal& who, const Procedure& proc, json body) {
  std::optional<std::string> p_token;
  // The p_token type is checked before sign-in, so a non-text token is a BadArgument even for a
  // caller who is not signed in. A null token counts as absent.
  if (auto it = body.find("p_token"); it != body.end() && !it->is_null()) {
    if (!it->is_string()) throw BadArgument("Argument p_token must be text");
    p_token = it->get<std::string>();
  }
  if (!who.authenticated()) throw NotSignedIn();
  Result result;
  std::optional<std::string> kept_refusal;
  // The time is taken once, so every write in the call uses the same moment.
  const int64_t now = access::now_millis();
  db.write([&](db::Connection& conn) {
    Call call{conn, who, access::resolve(conn, who, p_token), Args(body), now};
    // If the write runs the callback more than once, each run starts with no kept refusal.
    kept_refusal.reset();
    try {
      result = proc.run(call);
    } catch (const KeptRefusal& e) {
      kept_refusal = e.what();  // commits, then refuses
    }
  });
  // Rethrown as a plain Refusal after the commit, so handle answers it like any other refusal.
  if (kept_refusal) throw Refusal(*kept_refusal);
  // A procedure that returns no result is answered with 204 and an empty body.
  if (!result) return ApiResponse{204, {}, ""};
  ApiResponse res;
  res.headers["content-type"] = "application/json; charset=utf-8";
  res.body = dump(*result);
  return res;
}

}  // namespace

ApiResponse handle(db::Database& db, const Principal& who, const std::string& name,
                   const ApiRequest& req) {
  if (req.method != "POST") {
    return error_response(405, "PGRST101", "Procedures are called with POST");
  }
  json body = json::object();
  // A body made only of whitespace counts as empty and leaves an object with no arguments.
  if (req.body.find_first_not_of(" \t\r\n") != std::string::npos) {
    if (!nesting_within(req.body, kMaxNesting)) {
      return error_response(400, "PGRST102", "Empty or invalid json");
    }
    // With exceptions turned off, a parse error yields a discarded value. A valid array or scalar
    // is refused as well.
    body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
      return error_response(400, "PGRST102", "Empty or invalid json");
    }
  }
  std::vector<std::string> arg_names;
  for (auto it = body.begin(); it != body.end(); ++it) arg_names.push_back(it.key());

  // A name longer than 63 characters is never looked up and is reported as not found.
  const Procedure* proc = name.size() <= kMaxNameLength ? find_procedure(name) : nullptr;
  if (proc == nullptr) return not_found(name, arg_names);
  // p_token is accepted by every procedure. Any other unknown argument makes the whole call not
  // found, the same as a signature that does not match. Missing arguments are not checked here.
  for (const auto& arg : arg_names) {
    if (arg != "p_token" &&
        std::find(proc->params.begin(), proc->params.end(), arg) == proc->params.end()) {
      return not_found(name, arg_names);
    }
  }

  // Refusal and the other kinds derive from std::runtime_error, so their handlers must come before
  // the std::exception one.
  try {
    return run(db, who, *proc, std::move(body));
  } catch (const Refusal& e) {
    return error_response(400, "P0001", e.what());
  } catch (const BadArgument& e) {
    return error_response(400, "22023", e.what());
  } catch (const Forbidden& e) {
    return error_response(403, "42501", e.what());
  } catch (const NotSignedIn& e) {
    return error_response(401, "42501", e.what());
  } catch (const db::Error& e) {
    // Only busy and connection failures answer 503 with a suggestion to retry. Any other database
    // error goes through internal_error, so its text stays in the log.
    if (e.kind == db::Error::Kind::kBusy || e.kind == db::Error::Kind::kConnection) {
      std::fprintf(stderr, "tallo-server: procedure %s: database unavailable: %s\n", name.c_str(),
                   e.what());
      return error_response(503, "PGRST001", "The till's server is busy. Please try again.");
    }
    return internal_error(name, e.what());
  } catch (const std::exception& e) {
    return internal_error(name, e.what());
  }
}

}  // namespace tallo::rpc
