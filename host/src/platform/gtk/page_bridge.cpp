/*
 * Receives the page's host calls from the script message handler registered under kBridgeHandler,
 * checks them, and routes them either to the desktop for clicked links or to the dispatcher for
 * named commands. attach_page_bridge allocates one BridgeState, which every on_message call reads:
 * the view whose current address is checked, the dispatcher, the desktop and the token. Each
 * call's reply is kept alive in a shared PendingReply, so the dispatcher can answer later through
 * the callback it is handed. attach_bench_reporter separately registers a plain handler that
 * prints the time to the first frame once.
 */
#include "platform/gtk/page_bridge.h"

#include <sodium.h>

#include <chrono>
#include <cstdio>

#include "bridge/rejected.h"
#include "platform/gtk/interface_scheme.h"
#include "platform/gtk/page_scripts.h"
#include "tools/open_external.h"

namespace platform::gtk {
namespace {

// Reached by every on_message call through the signal's user data; the pointers are not owned
// here.
struct BridgeState {
  WebKitWebView* view;
  bridge::Dispatcher* dispatcher;
  Desktop* desktop;
  std::string token;
};

// Holds the reply until the answer is ready; answers always arrive on the main
// thread.
class PendingReply {
 public:
  // Takes its own references on the reply and the JavaScript context, so both stay valid after
  // on_message has returned while an answer is still pending.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // Returns the answer as one JavaScript string in the bridge's wire form; the page script turns
  // that text back into an object with JSON.parse.
  void send(const bridge::Answer& answer) {
    std::string text = bridge::dump(bridge::to_wire(answer));
    JSCValue* value = jsc_value_new_string(context_, text.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// A missing or non-string token fails. Lengths are compared first, then the bytes with
// sodium_memcmp, whose running time does not depend on where the bytes differ.
bool same_token(const bridge::Json& request, const std::string& token) {
  auto it = request.find("token");
  if (it == request.end() || !it->is_string()) return false;
  const auto& given = it->get_ref<const std::string&>();
  return given.size() == token.size() &&
         sodium_memcmp(given.data(), token.data(), token.size()) == 0;
}

// Opens only addresses that accepted_link_click allows; the desktop's error text, if there is one,
// becomes the rejection message.
bridge::Answer open_clicked_link(Desktop& desktop, const bridge::Json& link) {
  if (!link.is_string() || !tools::accepted_link_click(link.get<std::string>())) {
    return {false, nullptr, "only web, mail and telephone links can be opened"};
  }
  if (auto error = desktop.open_uri(link.get<std::string>())) return {false, nullptr, *error};
  return {true, nullptr, {}};
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* state = static_cast<BridgeState*>(data);
  // Shared rather than owned by this frame, because the dispatcher may keep the answer callback
  // and call it after this handler has returned.
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  auto answer = [pending](bridge::Answer a) { pending->send(a); };

  bridge::Json request;
  // A non-string message, or text that fails to parse (parse runs without exceptions and yields a
  // discarded value), leaves request as a non-object and is rejected below.
  if (jsc_value_is_string(value)) {
    gchar* text = jsc_value_to_string(value);
    request = bridge::Json::parse(text, nullptr, false);
    g_free(text);
  }
  if (!request.is_object()) {
    answer({false, nullptr, "malformed host call: expected a JSON object"});
    return TRUE;
  }
  // Both conditions must hold: the view must currently show the interface and the token must
  // match. Either failure gets the same rejection.
  if (!is_interface_uri(webkit_web_view_get_uri(state->view)) ||
      !same_token(request, state->token)) {
    answer({false, nullptr, "host calls are accepted only from the till's own pages"});
    return TRUE;
  }
  // A link request is handled before any command lookup and needs no command field.
  if (auto link = request.find("link"); link != request.end()) {
    answer(open_clicked_link(*state->desktop, *link));
    return TRUE;
  }
  auto command = request.find("command");
  if (command == request.end() || !command->is_string()) {
    answer({false, nullptr, "malformed host call: missing command name"});
    return TRUE;
  }
  auto args = request.find("args");
  // A missing args field is passed on as JSON null. Returning TRUE tells WebKit that the reply is
  // handled, either already or later through answer.
  state->dispatcher->invoke(command->get<std::string>(),
                            args == request.end() ? bridge::Json() : *args, answer);
  return TRUE;
}

// Taken during static initialisation, so the reported time counts from process start rather than
// from window creation.
const auto kProcessStart = std::chrono::steady_clock::now();

void on_bench(WebKitUserContentManager*, JSCValue*, gpointer) {
  // Only the first frame message is reported; every later one returns at once.
  static bool reported = false;
  if (reported) return;
  reported = true;
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - kProcessStart);
  std::fprintf(stderr, "tallo: first frame after %lld ms\n",
               static_cast<long long>(elapsed.count()));
  std::fflush(stderr);
}

}  // namespace

void attach_page_bridge(WebKitUserContentManager* content, WebKitWebView* view,
                        bridge::Dispatcher& dispatcher, Desktop& desktop,
                        const std::string& token) {
  // Lives as long as the process: the window is never re-created.
  auto* state = new BridgeState{view, &dispatcher, &desktop, token};
  // The detailed signal name limits this callback to messages posted to this handler name.
  std::string signal = std::string("script-message-with-reply-received::") + kBridgeHandler;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), state);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeHandler,
                                                                         nullptr);
}

void attach_bench_reporter(WebKitUserContentManager* content) {
  // Registered without a reply; the bench script only posts to talloBench and waits for nothing.
  g_signal_connect(content, "script-message-received::talloBench", G_CALLBACK(on_bench), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "talloBench");
}

}  // namespace platform::gtk
