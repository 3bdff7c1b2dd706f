// Writing the demo shop into a database, step by step, through the same procedures the
// till calls where they exist. Every function throws std::runtime_error with a message
// for the operator when a step fails.
#pragma once

#include <cstddef>
#include <string>

#include "db/db.h"

namespace tallo::demo {

struct Secrets {
  std::string email;
  std::string password;
  std::string owner_pin;
  std::string manager_pin;
  std::string cashier_pin;
};

struct ShopIds {
  std::string user_id;
  std::string business_id;
  std::string main_store;
  std::string branch_store;
  std::string owner_id;
};

// The confirmed account that owns the demo business.
std::string create_account(db::Database& db, const Secrets& s);
// Business, both stores with their payment methods, owner, manager and cashier.
ShopIds create_business(db::Database& db, const std::string& user_id, const Secrets& s);
// `item_count` items with costs and opening stock (the branch carries three in five of
// them), and the collections.
void stock_shop(db::Database& db, const ShopIds& ids, size_t item_count);

}  // namespace tallo::demo
