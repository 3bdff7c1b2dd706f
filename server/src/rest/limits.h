// Limits on what one REST read may ask for. They keep a single request from costing
// the server more than the largest read the interface makes (an export of 50,000
// rows, 1,000 ids in one `in` list), and each has its own error so a client can tell
// which one it hit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tallo::rest::limits {

// Longest value of one filter parameter (`in.(…)` of 1,000 UUIDs is about 37,000).
inline constexpr size_t kMaxFilterLength = 64 * 1024;  // TQ001
// Filters, logic-tree leaves and logic-tree groups of one request, all levels.
inline constexpr size_t kMaxExpressions = 200;  // TQ002
// Values in one `in` list.
inline constexpr size_t kMaxListValues = 1000;  // TQ002 as well
// Terms of all `order` parameters of one request.
inline constexpr size_t kMaxSortTerms = 16;  // TQ003
// Rows one request may ask for with `limit` or a Range header; a read without a
// limit is cut at this many rows, and Content-Range shows the cut.
inline constexpr int64_t kMaxPageSize = 100000;  // TQ004
// Embeds inside embeds, counting the first level as 1.
inline constexpr size_t kMaxEmbedDepth = 4;  // TQ005
// Whole query string, before decoding.
inline constexpr size_t kMaxQueryLength = 256 * 1024;  // TQ001 as well

}  // namespace tallo::rest::limits
