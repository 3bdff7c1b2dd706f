/*
 * Builds the static configuration, a responder over the embedded files whose policy depends on
 * whether the embedded interface uses a CAPTCHA. Also runs work on a thread with a chosen stack
 * size and blocks until that work finishes.
 */
#include "app/config.h"

#include <pthread.h>

#include "serve/embedded.h"

namespace app {

serve::Policy base_policy(bool with_captcha) {
  return serve::Policy::base(TALLO_BACKEND_ORIGIN, TALLO_VENDOR_ORIGIN, with_captcha);
}

std::unique_ptr<Config> build_config() {
  return std::make_unique<Config>(Config{serve::Responder(
      serve::embedded_files(), base_policy(serve::embedded_interface_uses_captcha()))});
}

bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  // If setting the stack size fails, no thread is created and the result is false; the attributes
  // are destroyed either way.
  bool started = pthread_attr_setstacksize(&attributes, stack_bytes) == 0;
  pthread_t thread{};
  auto body = [](void* data) -> void* {
    (*static_cast<const std::function<void()>*>(data))();
    return nullptr;
  };
  started = started && pthread_create(&thread, &attributes, body,
                                      const_cast<std::function<void()>*>(&work)) == 0;
  pthread_attr_destroy(&attributes);
  // Joining keeps `work` alive for the whole run of the thread, since only its address was passed.
  if (started) pthread_join(thread, nullptr);
  return started;
}

}  // namespace app
