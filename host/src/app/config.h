// The static application configuration: built once at start, on a short-lived
// thread with an 8 MiB stack, before anything else.
#pragma once

#include <functional>
#include <memory>

#include "serve/responder.h"

namespace app {

struct Config {
  serve::Responder responder;  // embedded files and their security policy
};

std::unique_ptr<Config> build_config();

// The content policy for interface documents built with or without a CAPTCHA site key.
serve::Policy base_policy(bool with_captcha);

// Runs `work` on a new thread with a stack of `stack_bytes` and waits for it.
// False when the thread could not be created.
bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace app
