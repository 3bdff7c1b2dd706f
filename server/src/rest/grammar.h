// PostgREST's grammar for the values of `select`, filters, `and`/`or` and `order`.
// Each function parses one parameter value and throws a 400 PGRST100 `Problem`
// naming the parameter, as PostgREST does.
#pragma once

#include <string_view>
#include <vector>

#include "rest/query.h"

namespace tallo::rest {

std::vector<SelectItem> parse_select(std::string_view text);
// `value` is everything after `column=`: `eq.5`, `not.in.(1,2)`, `is.null` …
Filter parse_filter(std::string column, std::string_view value);
// `text` is the operator and its group: `or(a.eq.1,and(b.gt.2,c.is.null))`,
// `not.and(…)`; `value` the parameter value as sent, for the error message.
Condition parse_logic(std::string_view text, std::string_view value);
std::vector<OrderTerm> parse_order(std::string_view text);

}  // namespace tallo::rest
