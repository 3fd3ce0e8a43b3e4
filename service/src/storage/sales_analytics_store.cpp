#include "storage/sales_analytics_store.hpp"

#include "domain/sale_totals.hpp"

namespace kudiro::storage {

namespace {

// Business dates compare as text; these bound every real one.
const std::string& lower(const DayRange& r) {
  static const std::string open = "0000-00-00";
  return r.first.empty() ? open : r.first;
}
const std::string& upper(const DayRange& r) {
  static const std::string open = "9999-99-99";
  return r.last.empty() ? open : r.last;
}

}  // namespace

std::map<std::string, domain::DayFigures> daily_sales_figures(Database& db, const std::string& business_id,
                                                              const std::string& branch_id, const DayRange& days) {
  auto q = db.prepare(
      "SELECT business_date, SUM(sales_count), SUM(revenue), SUM(profit) FROM sales_daily"
      " WHERE business_id = ?1 AND business_date BETWEEN ?2 AND ?3 AND (?4 = '' OR branch_id = ?4)"
      " GROUP BY business_date");
  q.args(business_id, lower(days), upper(days), branch_id);
  std::map<std::string, domain::DayFigures> byDate;
  while (q.step())
    byDate[q.text(0)] = {q.i64(1), domain::round_money(q.f64(2)), domain::round_money(q.f64(3))};
  return byDate;
}

domain::DayFigures total_sales_figures(Database& db, const std::string& business_id, const std::string& branch_id,
                                       const DayRange& days) {
  auto q = db.prepare(
      "SELECT COALESCE(SUM(sales_count), 0), COALESCE(SUM(revenue), 0), COALESCE(SUM(profit), 0) FROM sales_daily"
      " WHERE business_id = ?1 AND business_date BETWEEN ?2 AND ?3 AND (?4 = '' OR branch_id = ?4)");
  q.args(business_id, lower(days), upper(days), branch_id);
  domain::DayFigures f;
  if (q.step()) f = {q.i64(0), domain::round_money(q.f64(1)), domain::round_money(q.f64(2))};
  return f;
}

std::vector<ItemSalesFigures> item_sales_figures(Database& db, const std::string& business_id,
                                                 const std::string& branch_id, const DayRange& days,
                                                 std::optional<int> limit) {
  // A sold-out total (every sale deleted) leaves rows of zeros behind; they are not sales.
  static const std::string all =
      "SELECT item_id, MAX(name), MAX(category_name), SUM(pieces), SUM(revenue), SUM(profit) FROM sales_item_daily"
      " WHERE business_id = ?1 AND business_date BETWEEN ?2 AND ?3 AND (?4 = '' OR branch_id = ?4)"
      " GROUP BY item_id HAVING SUM(pieces) > 1e-9 ORDER BY SUM(pieces) DESC, SUM(revenue) DESC, item_id";
  static const std::string first = all + " LIMIT ?5";
  auto q = db.prepare(limit ? first : all);
  if (limit)
    q.args(business_id, lower(days), upper(days), branch_id, *limit);
  else
    q.args(business_id, lower(days), upper(days), branch_id);
  std::vector<ItemSalesFigures> items;
  while (q.step())
    items.push_back({q.text(0), q.text(1), q.text(2), q.f64(3), domain::round_money(q.f64(4)),
                     domain::round_money(q.f64(5))});
  return items;
}

std::vector<CategorySalesFigures> category_sales_figures(Database& db, const std::string& business_id,
                                                         const std::string& branch_id, const DayRange& days) {
  auto q = db.prepare(
      "SELECT category_name, SUM(pieces), SUM(revenue) FROM sales_item_daily"
      " WHERE business_id = ?1 AND business_date BETWEEN ?2 AND ?3 AND (?4 = '' OR branch_id = ?4)"
      " GROUP BY category_name HAVING SUM(pieces) > 1e-9 ORDER BY SUM(pieces) DESC, category_name");
  q.args(business_id, lower(days), upper(days), branch_id);
  std::vector<CategorySalesFigures> categories;
  while (q.step()) categories.push_back({q.text(0), q.f64(1), domain::round_money(q.f64(2))});
  return categories;
}

}  // namespace kudiro::storage
