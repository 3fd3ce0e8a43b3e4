#pragma once
// The stock of a tailoring house. Every function is scoped to one business: an
// item of another business is simply not found.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct FashionItemFields {
  std::string name, category, unit, status = "active", description;
  double quantity = 0, buying_price = 0, selling_price = 0;
  std::optional<std::string> sku, barcode;  // unique in the business when set
};

struct FashionItem {
  std::string id;
  FashionItemFields fields;
  std::int64_t created_at_ms = 0, updated_at_ms = 0;
};

struct FashionItemQuery {
  std::string search;    // name, barcode or SKU, anywhere in them
  std::string category;  // empty = all
  std::string status;    // empty = all
  std::optional<int> page;  // none = every match
  int limit = 20;
};

struct FashionItemPage {
  std::vector<FashionItem> rows;
  std::int64_t total = 0;
};

// Throw ConstraintError when the SKU or barcode is taken.
FashionItem insert_fashion_item(Database& db, const std::string& business_id, const FashionItemFields& fields,
                                std::int64_t now_ms);
bool update_fashion_item(Database& db, const std::string& business_id, const std::string& id,
                         const FashionItemFields& fields, std::int64_t now_ms);
bool delete_fashion_item(Database& db, const std::string& business_id, const std::string& id);
std::optional<FashionItem> find_fashion_item(Database& db, const std::string& business_id, const std::string& id);
FashionItemPage list_fashion_items(Database& db, const std::string& business_id, const FashionItemQuery& query);
// The item that already holds this SKU or barcode, other than `except_id`.
std::optional<FashionItem> fashion_item_holding(Database& db, const std::string& business_id,
                                                const std::optional<std::string>& sku,
                                                const std::optional<std::string>& barcode,
                                                const std::string& except_id);

// Adds `change` (negative to take) to the item's stock; false when there is no such item.
bool move_fashion_stock(Database& db, const std::string& business_id, const std::string& id, double change,
                        std::int64_t now_ms);

}  // namespace kudiro::storage
