/*
 * Registers the store's bridge commands. Each handler runs on the main thread, reads and checks
 * its arguments first, and only then asks require for the store. The store pointer and the clock
 * are captured in the handlers, so a null store turns every command into a rejection that names
 * the command, and outbox timestamps come from the injected clock.
 */
#include "store/store_commands.h"

#include <algorithm>
#include <chrono>

#include "bridge/rejected.h"

namespace store {
namespace {

using bridge::Args;
using bridge::Json;
using bridge::Runs;

LocalStore& require(LocalStore* local_store, std::string_view command) {
  if (local_store == nullptr) {
    throw bridge::Rejected("command \"" + std::string(command) +
                           "\" needs the local database, which could not be opened");
  }
  return *local_store;
}

std::vector<CacheEntry> read_cache_entries(const Args& args) {
  const Json& list = args.array("entries");
  std::vector<CacheEntry> entries;
  entries.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The label in argument errors names the element that failed, for example "entries[2]" for the
    // third.
    std::string where = "entries[" + std::to_string(i) + "]";
    entries.push_back({args.string_in(list[i], where, "cacheKey"),
                       args.string_in(list[i], where, "data"),
                       args.integer_in(list[i], where, "fetchedAt")});
  }
  return entries;
}

}  // namespace

std::int64_t system_clock_ms() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  // A clock set before 1970 gives a negative count, which is clamped to 0 to keep outbox_replace's
  // rule.
  return std::max<std::int64_t>(ms, 0);
}

void register_commands(bridge::Dispatcher& dispatcher, LocalStore* local_store,
                       std::function<std::int64_t()> clock) {
  dispatcher.add("cache_all", Runs::kMainThread, [local_store](const Args& args) {
    return require(local_store, args.command()).cache_all();
  });
  dispatcher.add("cache_replace", Runs::kMainThread, [local_store](const Args& args) {
    std::string user_id = args.string("userId");
    std::vector<CacheEntry> entries = read_cache_entries(args);
    require(local_store, args.command()).cache_replace(user_id, entries);
    return Json();
  });
  dispatcher.add("cache_clear", Runs::kMainThread, [local_store](const Args& args) {
    require(local_store, args.command()).cache_clear();
    return Json();
  });
  dispatcher.add("outbox_all", Runs::kMainThread, [local_store](const Args& args) {
    return require(local_store, args.command()).outbox_all();
  });
  dispatcher.add("outbox_replace", Runs::kMainThread,
                 [local_store, clock = std::move(clock)](const Args& args) {
                   std::string user_id = args.string("userId");
                   std::vector<std::string> entries = args.strings("entries");
                   // Clamped again because an injected clock may return negative values.
                   std::int64_t now = std::max<std::int64_t>(clock(), 0);
                   require(local_store, args.command()).outbox_replace(user_id, entries, now);
                   return Json();
                 });
  dispatcher.add("db_stats", Runs::kMainThread, [local_store](const Args& args) {
    return require(local_store, args.command()).db_stats();
  });
}

}  // namespace store
