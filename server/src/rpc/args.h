// Typed reading of a procedure's named arguments (the JSON object of the request body).
// Each reader throws BadArgument with a message naming the argument; "absent" and JSON
// null are the same to every optional reader, as supabase-js drops undefined values.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tallo::rpc {

class Args {
 public:
  explicit Args(nlohmann::json object) : object_(std::move(object)) {}

  bool has(const std::string& name) const;  // present and not null

  std::string text(const std::string& name) const;
  std::optional<std::string> opt_text(const std::string& name) const;
  bool boolean(const std::string& name) const;
  std::optional<bool> opt_boolean(const std::string& name) const;
  std::vector<std::string> text_list(const std::string& name) const;
  std::optional<std::vector<std::string>> opt_text_list(const std::string& name) const;
  int64_t integer(const std::string& name) const;
  std::optional<int64_t> opt_integer(const std::string& name) const;
  // A decimal number with at most two places, as exact hundredths (money, quantities,
  // percentages). Accepts a JSON number or a numeric string.
  int64_t hundredths(const std::string& name) const;
  std::optional<int64_t> opt_hundredths(const std::string& name) const;
  // A record id: a UUID, lower-cased.
  std::string id(const std::string& name) const;
  std::optional<std::string> opt_id(const std::string& name) const;

  const nlohmann::json& raw() const { return object_; }

 private:
  const nlohmann::json* find(const std::string& name) const;
  const nlohmann::json& require(const std::string& name) const;
  nlohmann::json object_;
};

}  // namespace tallo::rpc
