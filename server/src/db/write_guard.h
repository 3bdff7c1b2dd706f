// Refuses a write transaction started from inside another one on the same thread, which
// would otherwise wait forever on the writer it already holds.
#pragma once

#include <stdexcept>

namespace tallo::db {

class WriteGuard {
 public:
  explicit WriteGuard(const void* database) : previous_(current()) {
    if (previous_ == database) throw std::logic_error("db: write() called inside write()");
    current() = database;
  }
  ~WriteGuard() { current() = previous_; }
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;

 private:
  static const void*& current() {
    thread_local const void* database = nullptr;
    return database;
  }
  const void* previous_;
};

}  // namespace tallo::db
