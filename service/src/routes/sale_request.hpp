#pragma once
// Reading the lines of a sale request, shared by every till that writes to the
// sales register. Each till names a line's item and unit with its own keys; the
// shape is checked here, what a till allows (quarter steps, units) by its own rules.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "domain/sale_totals.hpp"

namespace kudiro::routes {

struct SaleLineKeys {
  const char* item_id;  // the line's item
  const char* unit;     // read into packageType
};
inline constexpr SaleLineKeys kTillLineKeys{"itemId", "packageType"};
inline constexpr SaleLineKeys kFashionTillLineKeys{"inventoryId", "unit"};

// The lines of body.items in the order sent (at most 1000 are read). Adds a problem for a
// missing list, a line that is not an object, an item id that is not text of at most 100
// characters, a quantity or sellingPrice that is not a number, and a discount that is
// neither absent, null nor a number (absent and null count as 0).
std::vector<domain::SaleLine> read_sale_lines(const nlohmann::json& body, const SaleLineKeys& keys,
                                              std::vector<std::string>& problems);

}  // namespace kudiro::routes
