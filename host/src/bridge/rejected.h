// The one error kind a command reports to the page: its message becomes the text
// the page's promise rejects with. Anything else thrown by a command is a fault of
// the host and is reported as such by the dispatcher.
#pragma once

#include <stdexcept>
#include <string>

namespace bridge {

class Rejected : public std::runtime_error {
 public:
  explicit Rejected(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace bridge
