#pragma once
// What a sale needs from the stock: to take the units sold off the shelf and
// learn what they were and what they cost, and to put them back.
#include <optional>
#include <string>

#include "storage/database.hpp"

namespace kudiro::storage {

struct StockTaken {
  std::string name, category_id, category_name;
  double pieces = 0;  // the quantity sold, counted in pieces
  double cost = 0;    // buying price of that quantity
};

// Never refused for want of stock; nullopt only when the business has no such item.
std::optional<StockTaken> take_stock_for_sale(Database& db, const std::string& business_id, const std::string& item_id,
                                              const std::string& package_type, double quantity);
// Puts back what a deleted sale took; an item deleted since is left alone.
void return_stock_for_sale(Database& db, const std::string& business_id, const std::string& item_id,
                           const std::string& package_type, double quantity);

}  // namespace kudiro::storage
