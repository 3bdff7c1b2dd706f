// The command boundary: every call answered once, typed reading, rejections that
// name the command and the key, workers answering through the main thread.
#include "bridge/dispatcher.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "bridge/rejected.h"

namespace {

using bridge::Answer;
using bridge::Args;
using bridge::Json;
using bridge::Runs;

// Stands in for the GLib loop: posted tasks wait until the test drains them.
class FakeMainLoop {
 public:
  // Queues the task under the lock and wakes a run_one that may be waiting on another thread, so a
  // worker thread can post while the test thread is blocked.
  void post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    posted_.notify_all();
  }
  // Blocks until at least one task is queued, then runs the oldest one with the lock released, so
  // the task may itself post again without deadlocking on mutex_.
  void run_one() {
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [this] { return !tasks_.empty(); });
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
};

class DispatcherTest : public ::testing::Test {
 protected:
  // The second constructor argument is how answers reach the main thread; here it only queues them
  // in loop_, so a worker's answer stays pending until the test calls run_one. pool_ and loop_ are
  // declared before dispatcher_, so both exist when the dispatcher is built.
  DispatcherTest() : dispatcher_(pool_, [this](auto task) { loop_.post(std::move(task)); }) {
    dispatcher_.add("echo", Runs::kMainThread, [](const Args& args) {
      Json out = Json::object();
      out["userId"] = args.string("userId");
      // The nested integer is read with the path "entries[0]", so a rejection names the full key,
      // such as "entries[0].fetchedAt".
      out["n"] = args.integer_in(args.array("entries")[0], "entries[0]", "fetchedAt");
      return out;
    });
    dispatcher_.add("strings", Runs::kMainThread,
                    [](const Args& args) { return Json(args.strings("entries")); });
    dispatcher_.add("nothing", Runs::kMainThread, [](const Args&) { return Json(); });
    dispatcher_.add("fault", Runs::kMainThread,
                    [](const Args&) -> Json { throw std::logic_error("boom"); });
    // Records the thread it ran on, so the worker test can check that it left the test thread.
    dispatcher_.add("slow", Runs::kWorker, [this](const Args&) {
      worker_thread_ = std::this_thread::get_id();
      return Json("done");
    });
  }

  // Fails the test if the callback runs twice, or not at all, before invoke_wire returns, so
  // main-thread commands must answer synchronously here. A default Answer is returned when none
  // arrived so the test can go on.
  Answer call(std::string_view request) {
    std::optional<Answer> answer;
    dispatcher_.invoke_wire(request, [&](Answer a) {
      EXPECT_FALSE(answer.has_value()) << "answered twice";
      answer = std::move(a);
    });
    EXPECT_TRUE(answer.has_value()) << "not answered";
    return answer.value_or(Answer{});
  }

  bridge::WorkerPool pool_{2};
  FakeMainLoop loop_;
  bridge::Dispatcher dispatcher_;
  // Written on a worker thread and read only after run_one has taken the answer through the loop's
  // mutex.
  std::thread::id worker_thread_;
};

TEST_F(DispatcherTest, ReadsTypedArguments) {
  Answer answer = call(R"({"command":"echo","args":{"userId":"u1","entries":[{"fetchedAt":-5}]}})");
  ASSERT_TRUE(answer.ok) << answer.message;
  EXPECT_EQ(bridge::dump(answer.result), R"({"userId":"u1","n":-5})");
}

// Args may be absent, null or an empty object; all three give a null result.
TEST_F(DispatcherTest, CommandsWithoutArgumentsAcceptNothingOrAnEmptyObject) {
  for (const char* request : {R"({"command":"nothing"})", R"({"command":"nothing","args":null})",
                              R"({"command":"nothing","args":{}})"}) {
    Answer answer = call(request);
    EXPECT_TRUE(answer.ok) << request << ": " << answer.message;
    EXPECT_TRUE(answer.result.is_null());
  }
}

TEST_F(DispatcherTest, RejectsBadCallsNamingCommandAndKey) {
  struct Case {
    const char* request;
    const char* message;
  };
  // 9223372036854775808 is one past the largest signed 64-bit value, so it is refused with the
  // same message as the fraction 1.5.
  const Case cases[] = {
      {R"({"command":"echo","args":{}})", R"(missing argument "userId" for command "echo")"},
      {R"({"command":"echo","args":{"userId":7,"entries":[]}})",
       R"(invalid argument "userId" for command "echo": expected a string)"},
      {R"({"command":"echo","args":{"userId":"u","entries":{}}})",
       R"(invalid argument "entries" for command "echo": expected an array)"},
      {R"({"command":"echo","args":{"userId":"u","entries":[{"fetchedAt":1.5}]}})",
       R"(invalid argument "entries[0].fetchedAt" for command "echo": expected a signed 64-bit integer)"},
      {R"({"command":"echo","args":{"userId":"u","entries":[{"fetchedAt":9223372036854775808}]}})",
       R"(invalid argument "entries[0].fetchedAt" for command "echo": expected a signed 64-bit integer)"},
      {R"({"command":"echo","args":{"userId":"u","entries":[{}]}})",
       R"(missing argument "entries[0].fetchedAt" for command "echo")"},
      {R"({"command":"echo","args":{"userId":"u","entries":[3]}})",
       R"(invalid argument "entries[0]" for command "echo": expected an object)"},
      {R"({"command":"strings","args":{"entries":["a",null]}})",
       R"(invalid argument "entries[1]" for command "strings": expected a string)"},
      {R"({"command":"nothing","args":[1]})",
       R"(invalid arguments for command "nothing": expected an object)"},
      {R"({"command":"launch_rockets"})", R"(unknown command "launch_rockets")"},
      {R"({"command":"fault"})", R"(command "fault" failed: boom)"},
      {R"(not json)", "malformed host call: expected a JSON object"},
      {R"({"args":{}})", "malformed host call: missing command name"},
  };
  for (const auto& c : cases) {
    Answer answer = call(c.request);
    EXPECT_FALSE(answer.ok) << c.request;
    EXPECT_EQ(answer.message, c.message) << c.request;
  }
}

TEST_F(DispatcherTest, WorkerCommandsAnswerOnTheMainLoop) {
  std::optional<Answer> answer;
  dispatcher_.invoke("slow", Json(), [&](Answer a) { answer = std::move(a); });
  // Without this drain, answer would still be empty, because the worker posts its answer to loop_.
  // run_one waits until that post arrives.
  loop_.run_one();  // the worker's answer arrives only through the loop
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->ok);
  EXPECT_EQ(answer->result, "done");
  EXPECT_NE(worker_thread_, std::this_thread::get_id());
}

TEST(WireAnswer, HasOkAndResultOrMessage) {
  // The wire form keeps result only when ok is true and message only when it is false.
  EXPECT_EQ(bridge::dump(bridge::to_wire({true, nullptr, {}})), R"({"ok":true,"result":null})");
  EXPECT_EQ(bridge::dump(bridge::to_wire({false, nullptr, "no"})),
            R"({"ok":false,"message":"no"})");
}

}  // namespace
