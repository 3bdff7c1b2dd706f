/*
 * Normalizes and checks typed item codes, generates random codes for items saved without one, and
 * finds another item of a store whose code key matches.
 */
#include "rpc/product_code.h"

#include <sodium.h>

#include "catalogue/item_code.h"
#include "rpc/errors.h"

namespace tallo::rpc {
namespace {

constexpr std::string_view kAutoAlphabet = "23456789ABCDEFGHJKLMNPQRSTVWXZ";
constexpr size_t kMaxCodeLength = 64;

bool allowed(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-' || c == ' ';
}

}  // namespace

std::optional<std::string> checked_item_code(const std::optional<std::string>& raw) {
  if (!raw) return std::nullopt;
  std::string code = catalogue::item_code_normal_form(*raw);
  // A code that normalizes to nothing counts as no code, and the caller then generates one.
  if (code.empty()) return std::nullopt;
  // The length and characters are checked on the normal form, not on the raw input.
  bool ok = code.size() <= kMaxCodeLength;
  for (char c : code) ok = ok && allowed(c);
  if (!ok) {
    throw Refusal("Barcode/SKU may only use letters, numbers, spaces and . _ - (max 64)");
  }
  return code;
}

std::string generate_item_code() {
  std::string code = "S";
  for (int i = 0; i < 10; ++i) {
    // randombytes_uniform gives each of the 30 symbols an equal chance, and a generated code is
    // always 11 characters long.
    code += kAutoAlphabet[randombytes_uniform(static_cast<uint32_t>(kAutoAlphabet.size()))];
  }
  return code;
}

std::optional<CodeHolder> code_holder(db::Connection& conn, const std::string& store_id,
                                      const std::string& key, const std::string& except_id) {
  // except_id leaves the item itself out, so saving an item again with its own code is not a
  // clash. Only the first match is reported.
  db::Result r =
      conn.query("SELECT id, name FROM products WHERE store_id = ? AND sku_key = ? AND id <> ?",
                 {store_id, key, except_id});
  if (r.rows.empty()) return std::nullopt;
  return CodeHolder{r.rows[0].text(0), r.rows[0].text(1)};
}

}  // namespace tallo::rpc
