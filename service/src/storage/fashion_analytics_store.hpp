#pragma once
// What a tailoring house sold, by category and by item, read from the sales register.
#include <cstdint>
#include <string>
#include <vector>

#include "domain/sales_calendar.hpp"
#include "storage/database.hpp"

namespace kudiro::storage {

struct SoldGroup {
  std::string key, name;  // category: key = name; item: its id and name
  double quantity = 0, revenue = 0, profit = 0;
};

std::vector<SoldGroup> sales_by_category(Database& db, const std::string& business_id, const domain::TimeSpan& span);
// Best sellers by revenue, at most `limit`.
std::vector<SoldGroup> top_sold_items(Database& db, const std::string& business_id, const domain::TimeSpan& span,
                                      int limit);

}  // namespace kudiro::storage
