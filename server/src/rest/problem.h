// Every refusal of the REST engine, in PostgREST's error shape. Stages throw a
// `Problem`; the handler turns it into the JSON body `{code, details, hint, message}`.
// Codes are PostgREST's own (PGRSTnnn), PostgreSQL SQLSTATEs where PostgREST passes
// one through, or our TQnnn codes for the query-language limits of limits.h.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace tallo::rest {

struct Problem : std::runtime_error {
  int status;
  std::string code;
  std::optional<std::string> details;
  std::optional<std::string> hint;
  // `details_json` holds ready JSON (an array) for PGRST201's details.
  std::optional<std::string> details_json;

  Problem(int status, std::string code, const std::string& message,
          std::optional<std::string> details = std::nullopt,
          std::optional<std::string> hint = std::nullopt)
      : std::runtime_error(message),
        status(status),
        code(std::move(code)),
        details(std::move(details)),
        hint(std::move(hint)) {}

  std::string body() const;
};

// A malformed query parameter: 400 PGRST100, message as PostgREST words it.
Problem parse_problem(const std::string& what, const std::string& input, size_t column,
                      const std::string& details);

}  // namespace tallo::rest
