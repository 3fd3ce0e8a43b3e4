#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::domain {

struct DaySales {
  std::string label;  // the day, YYYY-MM-DD in the business's time zone
  std::int64_t count = 0;
  double revenue = 0;
};
struct TopItem {
  std::string name;
  double quantity = 0, revenue = 0;
};
struct RecentSale {
  std::string id, created_at, invoice_no, customer_name, payment_method;
  double total_amount = 0;
};
struct BranchMetrics {
  double total_revenue = 0, total_profit = 0;
  std::int64_t total_sales = 0, staff_count = 0;
  std::vector<DaySales> weekly_sales;
  std::vector<TopItem> top_items;
  std::vector<RecentSale> recent_sales;
};

// The figures of one branch: all-time totals, the last seven business days, its best sellers
// (in pieces) and its five latest sales.
BranchMetrics branch_metrics(storage::Database& db, const std::string& business_id, const std::string& branch_id);

}  // namespace kudiro::domain
