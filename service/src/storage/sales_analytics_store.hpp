#pragma once
// Sales figures over business days, read from the running daily totals kept by
// the sales store, so their cost does not grow with the number of lines sold.
// Days are YYYY-MM-DD business dates; an empty bound is open. An empty branch
// means every branch.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/dashboard_days.hpp"
#include "storage/database.hpp"

namespace kudiro::storage {

struct DayRange {
  std::string first, last;  // both included; empty = open
};

std::map<std::string, domain::DayFigures> daily_sales_figures(Database& db, const std::string& business_id,
                                                              const std::string& branch_id, const DayRange& days);
domain::DayFigures total_sales_figures(Database& db, const std::string& business_id, const std::string& branch_id,
                                       const DayRange& days);

struct ItemSalesFigures {
  std::string item_id, name, category_name;
  double pieces = 0, revenue = 0, profit = 0;
};
// Best sellers first: most pieces, then most revenue; every item sold when no limit is given.
std::vector<ItemSalesFigures> item_sales_figures(Database& db, const std::string& business_id,
                                                 const std::string& branch_id, const DayRange& days,
                                                 std::optional<int> limit = std::nullopt);

// The same figures as views into buffers the list owns, for lists of every item a shop sold in
// a year: no texts are copied per item, and the buffers are reused by a list made after this one
// is gone. Revenue and profit are rounded to the kobo; rows stay valid while the list lives.
class ItemSalesList {
 public:
  struct Row {
    std::string_view item_id, name, category_name;
    double pieces = 0, revenue = 0, profit = 0;
  };
  struct Scratch;

  ItemSalesList(ItemSalesList&&) noexcept;
  ItemSalesList& operator=(ItemSalesList&&) = delete;
  ~ItemSalesList();
  std::size_t size() const;
  Row operator[](std::size_t at) const;

 private:
  explicit ItemSalesList(std::unique_ptr<Scratch> scratch);
  friend ItemSalesList item_sales_list(Database&, const std::string&, const std::string&, const DayRange&,
                                       std::optional<int>);
  std::unique_ptr<Scratch> scratch_;
};
ItemSalesList item_sales_list(Database& db, const std::string& business_id, const std::string& branch_id,
                              const DayRange& days, std::optional<int> limit = std::nullopt);

struct CategorySalesFigures {
  std::string name;  // empty for items without a category
  double pieces = 0, revenue = 0;
};
std::vector<CategorySalesFigures> category_sales_figures(Database& db, const std::string& business_id,
                                                         const std::string& branch_id, const DayRange& days);

}  // namespace kudiro::storage
