/*
 * Builds the demo range of items. Each round walks every base product through the four sizes of
 * its family. The price is the base price times the size factor, rounded to a multiple of 50, and
 * the buying cost is a random share of that price. Round 0 uses plain names and exact factors;
 * later rounds add a maker's name and a random price spread. A fixed-seed mt19937 makes the list
 * repeat on every run with the same standard library. A serial that only increases gives each item
 * its own EAN-13.
 */
#include "demo/items.h"

#include <array>
#include <cmath>
#include <iterator>
#include <random>
#include <string>

namespace tallo::demo {
namespace {

enum class Family { kWeight, kVolume, kPack, kSize };

struct Base {
  const char* name;
  const char* category;
  Family family;
  int kwacha;  // price of the standard (third) size
};

// Fifty bases with four sizes each give 200 items per round, so the default count is exactly round
// 0.
constexpr Base kBases[] = {
    {"Sugar", "Groceries", Family::kWeight, 2800},
    {"Rice", "Groceries", Family::kWeight, 3500},
    {"Maize flour", "Groceries", Family::kWeight, 1800},
    {"Beans", "Groceries", Family::kWeight, 4200},
    {"Salt", "Groceries", Family::kWeight, 900},
    {"Soya pieces", "Groceries", Family::kWeight, 2500},
    {"Groundnuts", "Groceries", Family::kWeight, 4000},
    {"Wheat flour", "Groceries", Family::kWeight, 2600},
    {"Tea leaves", "Groceries", Family::kWeight, 3200},
    {"Coffee", "Groceries", Family::kWeight, 9000},
    {"Cooking oil", "Drinks & liquids", Family::kVolume, 5200},
    {"Orange squash", "Drinks & liquids", Family::kVolume, 3800},
    {"Mineral water", "Drinks & liquids", Family::kVolume, 700},
    {"Cola", "Drinks & liquids", Family::kVolume, 1200},
    {"Fresh milk", "Drinks & liquids", Family::kVolume, 1800},
    {"Mango juice", "Drinks & liquids", Family::kVolume, 1600},
    {"Thobwa", "Drinks & liquids", Family::kVolume, 900},
    {"Ginger beer", "Drinks & liquids", Family::kVolume, 1300},
    {"Bar soap", "Household", Family::kPack, 900},
    {"Candles", "Household", Family::kPack, 300},
    {"Matches", "Household", Family::kPack, 100},
    {"Washing powder", "Household", Family::kWeight, 2900},
    {"Bleach", "Household", Family::kVolume, 1800},
    {"Dish liquid", "Household", Family::kVolume, 2100},
    {"Toilet paper", "Household", Family::kPack, 500},
    {"Plastic bucket", "Household", Family::kSize, 4500},
    {"Broom", "Household", Family::kSize, 3000},
    {"Toothpaste", "Toiletries", Family::kSize, 1500},
    {"Body lotion", "Toiletries", Family::kVolume, 3500},
    {"Petroleum jelly", "Toiletries", Family::kSize, 1200},
    {"Shampoo", "Toiletries", Family::kVolume, 3300},
    {"Razor blades", "Toiletries", Family::kPack, 400},
    {"Sanitary pads", "Toiletries", Family::kPack, 1500},
    {"Exercise book", "Stationery", Family::kPack, 600},
    {"Ballpoint pen", "Stationery", Family::kPack, 250},
    {"Pencil", "Stationery", Family::kPack, 150},
    {"Ruler", "Stationery", Family::kSize, 400},
    {"Notebook", "Stationery", Family::kSize, 1200},
    {"Nails", "Hardware", Family::kWeight, 2500},
    {"Padlock", "Hardware", Family::kSize, 3500},
    {"Paint", "Hardware", Family::kVolume, 9000},
    {"Light bulb", "Hardware", Family::kPack, 1200},
    {"Extension cable", "Hardware", Family::kSize, 8500},
    {"Torch", "Hardware", Family::kSize, 4000},
    {"Batteries", "Hardware", Family::kPack, 700},
    {"Hoe", "Hardware", Family::kSize, 6000},
    {"Panga", "Hardware", Family::kSize, 5500},
    {"Biscuits", "Snacks", Family::kPack, 500},
    {"Sweets", "Snacks", Family::kPack, 50},
    {"Crisps", "Snacks", Family::kPack, 300},
};

// Makers' names for the larger ranges.
constexpr const char* kMakers[] = {
    "Chiwawa",    "Kuwala",   "Mlimi",    "Nyanja",     "Zomba",     "Mulanje",    "Dedza",
    "Nkhata",     "Likoma",   "Chitipa",  "Ntcheu",     "Mangochi",  "Balaka",     "Thyolo",
    "Karonga",    "Mzuzu",    "Salima",   "Kasungu",    "Dowa",      "Mchinji",    "Nsanje",
    "Rumphi",     "Machinga", "Phalombe", "Chiradzulu", "Neno",      "Mwanza",     "Chikwawa",
    "Nkhotakota", "Lilongwe", "Blantyre", "Luchenza",   "Mponela",   "Liwonde",    "Monkey Bay",
    "Chileka",    "Bvumbwe",  "Namitete", "Jenda",      "Ekwendeni", "Embangweni", "Chintheche",
    "Mtakataka",  "Golomoti", "Lizulu",   "Kapiri",     "Mitundu",   "Nathenje",   "Chipoka",
};

struct Variant {
  const char* label;
  double factor;
};

// Each family lists four sizes. The third has factor 1.0, so it sells at the base price. The
// return after the switch only covers values outside the enum.
const std::array<Variant, 4>& variants(Family f) {
  static const std::array<Variant, 4> weight = {
      {{"250 g", 0.3}, {"500 g", 0.55}, {"1 kg", 1.0}, {"2 kg", 1.9}}};
  static const std::array<Variant, 4> volume = {
      {{"300 ml", 0.4}, {"500 ml", 0.6}, {"1 L", 1.0}, {"2 L", 1.8}}};
  static const std::array<Variant, 4> pack = {
      {{"single", 0.2}, {"3-pack", 0.55}, {"6-pack", 1.0}, {"12-pack", 1.9}}};
  static const std::array<Variant, 4> size = {
      {{"small", 0.7}, {"medium", 0.85}, {"large", 1.0}, {"extra large", 1.4}}};
  switch (f) {
    case Family::kWeight:
      return weight;
    case Family::kVolume:
      return volume;
    case Family::kPack:
      return pack;
    case Family::kSize:
      return size;
  }
  return size;
}

// Twelve digits and the EAN-13 check digit.
std::string ean13(int64_t body) {
  // The body must fit in twelve digits. Weights 1 and 3 alternate from the left, and the check
  // digit tops the sum up to a multiple of ten: a sum of 47 gives 3, and a sum of 50 gives (10 -
  // 0) % 10 = 0.
  std::string digits = std::to_string(body);
  digits.insert(0, 12 - digits.size(), '0');
  int sum = 0;
  for (size_t i = 0; i < 12; ++i) sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return digits + static_cast<char>('0' + (10 - sum % 10) % 10);
}

}  // namespace

std::vector<DemoItem> demo_items(size_t count) {
  std::mt19937 rng(20240601);
  // Buying cost is 68% to 85% of the shelf price.
  std::uniform_real_distribution<double> margin(0.68, 0.85);
  std::uniform_real_distribution<double> spread(0.8, 1.25);
  std::vector<DemoItem> out;
  out.reserve(count);
  int64_t serial = 0;
  // Rounds 1 to 49 prefix kMakers[round - 1]. From round 50 the makers cycle again with a suffix:
  // round 50 gives the first maker with " (2)" and round 99 gives it with " (3)", so names stay
  // distinct.
  for (size_t round = 0; out.size() < count; ++round) {
    const std::string maker =
        round == 0 ? "" : std::string(kMakers[(round - 1) % std::size(kMakers)]) + " ";
    const std::string batch =
        round <= std::size(kMakers)
            ? ""
            : " (" + std::to_string((round - 1) / std::size(kMakers) + 1) + ")";
    for (const Base& base : kBases) {
      for (const Variant& v : variants(base.family)) {
        // The list can stop part-way through a round, so count need not be a multiple of 200.
        if (out.size() == count) return out;
        // Shelf prices end in 50 or 00, as hand-written price labels do.
        const double factor = round == 0 ? 1.0 : spread(rng);
        // Round to the nearest 50, with a floor of 50. Sugar 250 g: 2800 × 0.3 = 840, and 840 / 50
        // = 16.8 rounds to 17, giving 850. Sweets single: 50 × 0.2 = 10 rounds to 0, so the floor
        // gives 50. Cost rounds to 10s: 850 × 0.75 = 637.5 becomes 640.
        const int64_t kwacha =
            std::max<int64_t>(50, std::llround(base.kwacha * v.factor * factor / 50.0) * 50);
        const int64_t cost_kwacha =
            std::max<int64_t>(10, std::llround(kwacha * margin(rng) / 10.0) * 10);
        // Prices and costs are multiplied by 100 into hundredths. serial starts at 1, so the first
        // code body is 600100000037, and each later body is 37 higher.
        out.push_back({maker + base.name + " " + v.label + batch, base.category,
                       ean13(600'100'000'000 + ++serial * 37), kwacha * 100, cost_kwacha * 100});
      }
    }
  }
  return out;
}

}  // namespace tallo::demo
