#pragma once
// The business's catalog: the products and services it offers at a price, apart from stock.
// Every function is scoped to one business; an entry of another business is not found.
// The tailoring designs page reads the same entries through list_catalog_items.
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct CatalogFields {
  std::string name, description;
  double price = 0;
  std::string type = "product";  // product | service
  std::string unit;
  std::string currency = "NGN";  // three capitals
};

struct CatalogItem {
  std::string id, business_id;
  CatalogFields fields;
  std::string created_at, updated_at;  // ISO 8601
};

// Oldest first, so an entry keeps its place in the list when it is edited.
std::vector<CatalogItem> list_catalog_items(Database& db, const std::string& business_id);
std::optional<CatalogItem> find_catalog_item(Database& db, const std::string& business_id, const std::string& id);
CatalogItem insert_catalog_item(Database& db, const std::string& business_id, const CatalogFields& fields,
                                const std::string& now);
bool update_catalog_item(Database& db, const std::string& business_id, const std::string& id,
                         const CatalogFields& fields, const std::string& now);
bool delete_catalog_item(Database& db, const std::string& business_id, const std::string& id);

}  // namespace kudiro::storage
