/*
 * Checks a command's JSON arguments and reads typed values from them. Every missing or wrongly
 * typed field becomes a Rejected whose message names the command and the key. The constructor
 * checks the top-level value once. Each accessor goes through field or element_field for presence,
 * then checks the type and calls invalid, which always throws. Fields of array elements use a
 * dotted path built by the caller, such as entries[2].fetchedAt.
 */
#include "bridge/args.h"

#include <limits>

#include "bridge/rejected.h"

namespace bridge {
namespace {

const Json& empty_object() {
  // A single shared empty object gives null arguments something to refer to, because object_ is a
  // reference.
  static const Json empty = Json::object();
  return empty;
}

}  // namespace

Args::Args(std::string_view command, const Json& object)
    : command_(command), object_(object.is_null() ? empty_object() : object) {
  if (!object_.is_object()) {
    throw Rejected("invalid arguments for command \"" + command_ + "\": expected an object");
  }
}

const Json& Args::field(std::string_view key) const {
  auto it = object_.find(key);
  // A key present with the value null counts as missing, so {"name": null} fails just as {} does.
  if (it == object_.end() || it->is_null()) {
    throw Rejected("missing argument \"" + std::string(key) + "\" for command \"" + command_ +
                   "\"");
  }
  return *it;
}

void Args::invalid(std::string_view key, std::string_view expected) const {
  throw Rejected("invalid argument \"" + std::string(key) + "\" for command \"" + command_ +
                 "\": expected " + std::string(expected));
}

std::string Args::string(std::string_view key) const {
  const Json& value = field(key);
  if (!value.is_string()) invalid(key, "a string");
  return value.get<std::string>();
}

const Json& Args::array(std::string_view key) const {
  const Json& value = field(key);
  if (!value.is_array()) invalid(key, "an array");
  return value;
}

std::vector<std::string> Args::strings(std::string_view key) const {
  const Json& list = array(key);
  std::vector<std::string> out;
  out.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string()) {
      // The index goes into the key, so the message names, for example, files[3].
      invalid(std::string(key) + "[" + std::to_string(i) + "]", "a string");
    }
    out.push_back(list[i].get<std::string>());
  }
  return out;
}

const Json& Args::element_field(const Json& element, std::string_view where,
                                std::string_view key) const {
  if (!element.is_object()) invalid(where, "an object");
  auto it = element.find(key);
  if (it == element.end() || it->is_null()) {
    throw Rejected("missing argument \"" + std::string(where) + "." + std::string(key) +
                   "\" for command \"" + command_ + "\"");
  }
  return *it;
}

std::string Args::string_in(const Json& element, std::string_view where,
                            std::string_view key) const {
  const Json& value = element_field(element, where, key);
  if (!value.is_string()) invalid(std::string(where) + "." + std::string(key), "a string");
  return value.get<std::string>();
}

std::int64_t Args::integer_in(const Json& element, std::string_view where,
                              std::string_view key) const {
  const Json& value = element_field(element, where, key);
  // Signed integers pass as they are. Unsigned ones pass only up to 9223372036854775807, so 2^63
  // and above are rejected rather than wrapped to a negative value.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned() &&
      value.get<std::uint64_t>() <=
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(value.get<std::uint64_t>());
  }
  // invalid is [[noreturn]], so no return statement is needed after it.
  invalid(std::string(where) + "." + std::string(key), "a signed 64-bit integer");
}

}  // namespace bridge
