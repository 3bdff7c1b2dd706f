// Typed reading of a command's argument object. Every failure throws Rejected
// with a message that names the command and the key, before the command has done
// anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/json.h"

namespace bridge {

class Args {
 public:
  // `object` must outlive the reader. A null value reads as an empty object.
  Args(std::string_view command, const Json& object);

  std::string string(std::string_view key) const;
  const Json& array(std::string_view key) const;
  std::vector<std::string> strings(std::string_view key) const;

  // Reads a field of an element of an array argument, for example
  // entries[2].fetchedAt; `where` names the element in messages.
  std::string string_in(const Json& element, std::string_view where, std::string_view key) const;
  std::int64_t integer_in(const Json& element, std::string_view where, std::string_view key) const;

  std::string_view command() const { return command_; }

 private:
  const Json& field(std::string_view key) const;
  const Json& element_field(const Json& element, std::string_view where,
                            std::string_view key) const;
  [[noreturn]] void invalid(std::string_view key, std::string_view expected) const;

  std::string command_;
  const Json& object_;
};

}  // namespace bridge
