/*
 * Formats a time point as fixed-width UTC text with milliseconds, and stamps the current time in
 * the same form.
 */
#include "db/timestamp.h"

#include <cstdio>

namespace tallo::db {

std::string format_timestamp(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  // floor rounds toward earlier time, so an instant before the epoch keeps a non-negative time of
  // day. Truncating instead would make ms - day negative.
  auto ms = floor<milliseconds>(t);
  auto day = floor<days>(ms);
  year_month_day ymd{day};
  hh_mm_ss<milliseconds> tod{ms - day};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02lld.%03lld+00:00",
                static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(tod.hours().count()),
                static_cast<int>(tod.minutes().count()),
                static_cast<long long>(tod.seconds().count()),
                static_cast<long long>(tod.subseconds().count()));
  return buf;
}

std::string now_timestamp() {
  return format_timestamp(std::chrono::system_clock::now());
}

}  // namespace tallo::db
