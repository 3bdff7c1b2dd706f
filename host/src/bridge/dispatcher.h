// The host command table and the one boundary every page call passes through.
// Every call is answered exactly once, whatever the command does: with its JSON
// result or with a rejection message.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "bridge/args.h"
#include "bridge/json.h"
#include "bridge/worker_pool.h"

namespace bridge {

enum class Runs {
  kMainThread,  // completes inside invoke(), in arrival order
  kWorker,      // runs on the pool; the answer is posted back to the main thread
};

struct Answer {
  bool ok = false;
  Json result;          // when ok
  std::string message;  // when rejected
};

// The page's view of an answer: {"ok":true,"result":…} or {"ok":false,"message":…}.
Json to_wire(const Answer& answer);

using Handler = std::function<Json(const Args&)>;
using Reply = std::function<void(Answer)>;
using PostToMain = std::function<void(std::function<void()>)>;

class Dispatcher {
 public:
  // `post_to_main` queues work on the main thread's event loop; worker answers
  // reach `reply` through it.
  Dispatcher(WorkerPool& pool, PostToMain post_to_main);

  void add(std::string name, Runs runs, Handler handler);

  // Main thread only. `args` may be null (no arguments).
  void invoke(std::string_view command, const Json& args, Reply reply);

  // Parses a wire request {"command": …, "args": …} and invokes it; malformed
  // requests are rejected through `reply` like any other failure.
  void invoke_wire(std::string_view request_text, Reply reply);

 private:
  struct Entry {
    Runs runs;
    Handler handler;
  };
  static Answer run(const std::string& name, const Handler& handler, const Json& args);

  WorkerPool& pool_;
  PostToMain post_to_main_;
  std::map<std::string, Entry, std::less<>> commands_;
};

}  // namespace bridge
