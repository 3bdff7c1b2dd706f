/*
 * Routes page calls by name to registered handlers and turns every result or exception into an
 * Answer. invoke_wire parses the text request and hands the command and args to invoke. invoke
 * runs main-thread commands at once and worker commands on the pool, posting their answers back
 * through post_to_main. run is the one place where exceptions become rejection messages.
 */
#include "bridge/dispatcher.h"

#include <memory>

#include "bridge/rejected.h"

namespace bridge {

Json to_wire(const Answer& answer) {
  Json wire = Json::object();
  wire["ok"] = answer.ok;
  if (answer.ok) {
    wire["result"] = answer.result;
  } else {
    wire["message"] = answer.message;
  }
  return wire;
}

Dispatcher::Dispatcher(WorkerPool& pool, PostToMain post_to_main)
    : pool_(pool), post_to_main_(std::move(post_to_main)) {}

void Dispatcher::add(std::string name, Runs runs, Handler handler) {
  // Registering a name again replaces the earlier handler.
  commands_.insert_or_assign(std::move(name), Entry{runs, std::move(handler)});
}

Answer Dispatcher::run(const std::string& name, const Handler& handler, const Json& args) {
  try {
    Args reader(name, args);
    return Answer{true, handler(reader), {}};
  } catch (const Rejected& rejected) {
    // Rejected messages reach the page unchanged; other exceptions are prefixed with the command
    // name.
    return Answer{false, nullptr, rejected.what()};
  } catch (const std::exception& fault) {
    return Answer{false, nullptr, "command \"" + name + "\" failed: " + fault.what()};
  } catch (...) {
    return Answer{false, nullptr, "command \"" + name + "\" failed"};
  }
}

void Dispatcher::invoke(std::string_view command, const Json& args, Reply reply) {
  auto it = commands_.find(command);
  if (it == commands_.end()) {
    reply(Answer{false, nullptr, "unknown command \"" + std::string(command) + "\""});
    return;
  }
  const std::string& name = it->first;
  const Entry& entry = it->second;
  if (entry.runs == Runs::kMainThread) {
    reply(run(name, entry.handler, args));
    return;
  }
  auto shared_reply = std::make_shared<Reply>(std::move(reply));
  // name and entry are captured by reference into the map, so the entry must stay in commands_
  // while the task runs. args is copied because the caller's Json may be gone by then.
  pool_.submit([this, &name, &entry, args, shared_reply] {
    auto answer = std::make_shared<Answer>(run(name, entry.handler, args));
    post_to_main_([shared_reply, answer] { (*shared_reply)(std::move(*answer)); });
  });
}

void Dispatcher::invoke_wire(std::string_view request_text, Reply reply) {
  Json request = Json::parse(request_text, nullptr, false);
  if (request.is_discarded() || !request.is_object()) {
    reply(Answer{false, nullptr, "malformed host call: expected a JSON object"});
    return;
  }
  auto command = request.find("command");
  if (command == request.end() || !command->is_string()) {
    reply(Answer{false, nullptr, "malformed host call: missing command name"});
    return;
  }
  auto args = request.find("args");
  // A missing args key invokes the command with null, which Args reads as an empty object.
  invoke(command->get<std::string>(), args == request.end() ? Json() : *args, std::move(reply));
}

}  // namespace bridge
