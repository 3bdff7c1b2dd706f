// The demo shop's range: everyday goods of a Malawian general store, each in four sizes
// or pack counts, with EAN-13 codes, prices and buying costs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tallo::demo {

struct DemoItem {
  std::string name;
  std::string category;
  std::string code;  // EAN-13
  int64_t price;     // hundredths of a kwacha
  int64_t cost;
};

// The same list on every run: the codes and prices are fixed by a seeded generator. The
// first 200 are the shop's own range; past that (a large store for benchmarks) the range
// repeats under other makers' names, each with its own code.
std::vector<DemoItem> demo_items(size_t count = 200);

}  // namespace tallo::demo
