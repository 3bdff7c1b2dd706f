/*
 * Holds the two scripts injected into interface documents as raw string constants and hands out
 * copies. page_script puts the window's token in place of the @TOKEN@ placeholder. The resulting
 * script defines a frozen, non-writable __HOST_INTERNALS__.invoke and a click listener that sends
 * qualifying links to the host with the same token. bench_script is returned unchanged.
 */
#include "platform/gtk/page_scripts.h"

namespace platform::gtk {
namespace {

// The handler is captured before any page script runs, so a page cannot swap it.
// Answers arrive as JSON text {"ok":…,"result"|"message":…}; rejections are plain
// strings, as the page expects.
constexpr std::string_view kPageScript = R"js((() => {
  "use strict";
  const token = "@TOKEN@";
  const handler = window.webkit.messageHandlers.tallo;
  const post = handler.postMessage.bind(handler);
  const send = (request) =>
    new Promise((resolve, reject) => {
      let text;
      try {
        text = JSON.stringify(request);
      } catch (error) {
        reject("could not send the host call: " + String(error));
        return;
      }
      post(text).then(
        (answer) => {
          const parsed = JSON.parse(answer);
          if (parsed.ok) resolve(parsed.result);
          else reject(String(parsed.message));
        },
        (error) => reject(String(error && error.message ? error.message : error)),
      );
    });
  const invoke = (command, args) =>
    send({ token, command: String(command), args: args === undefined ? null : args });
  Object.defineProperty(window, "__HOST_INTERNALS__", {
    value: Object.freeze({ invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event
      .composedPath()
      .find((node) => node instanceof Element && node.localName === "a");
    if (!anchor || !anchor.href) return;
    const address = String(anchor.href);
    if (anchor.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let scheme;
    try {
      scheme = new URL(address).protocol;
    } catch {
      return;
    }
    if (!["http:", "https:", "mailto:", "tel:"].includes(scheme)) return;
    event.preventDefault();
    send({ token, link: address }).catch(() => {});
  });
})();
)js";

// Waits for #root to gain its first child, starting from DOMContentLoaded, or at once if the
// document has already been parsed. It then waits two animation frames, so the message is posted
// after the frame holding that content has been rendered.
constexpr std::string_view kBenchScript = R"js((() => {
  const report = () =>
    requestAnimationFrame(() =>
      requestAnimationFrame(() => window.webkit.messageHandlers.talloBench.postMessage("frame")),
    );
  const root = () => document.getElementById("root");
  const check = () => {
    if (root() && root().childElementCount > 0) report();
    else new MutationObserver((_, observer) => {
      if (root() && root().childElementCount > 0) {
        observer.disconnect();
        report();
      }
    }).observe(document.documentElement, { childList: true, subtree: true });
  };
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", check);
  else check();
})();
)js";

}  // namespace

// Only the first occurrence of the placeholder is replaced; kPageScript contains exactly one.
std::string page_script(std::string_view token) {
  std::string script(kPageScript);
  constexpr std::string_view kPlaceholder = "@TOKEN@";
  script.replace(script.find(kPlaceholder), kPlaceholder.size(), token);
  return script;
}

// Takes no token, because on_bench checks none.
std::string bench_script() {
  return std::string(kBenchScript);
}

}  // namespace platform::gtk
