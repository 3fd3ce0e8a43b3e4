/*
 * Builds two sales reports over a time span by joining sales to their lines, with revenue and
 * profit sums rounded to money on the way out. One report groups by the line's category name; the
 * other groups by item id, best revenue first, up to a limit.
 */
#include "storage/fashion_analytics_store.hpp"

#include "domain/sale_totals.hpp"

namespace kudiro::storage {

std::vector<SoldGroup> sales_by_category(Database& db, const std::string& business_id, const domain::TimeSpan& span) {
  // The span includes fromMs and excludes toMs, so back-to-back spans never count a sale twice;
  // profit per line is net_amount less cost_amount.
  auto q = db.prepare(
      "SELECT l.category_name, SUM(l.quantity), SUM(l.net_amount), SUM(l.net_amount - l.cost_amount)"
      " FROM sales s JOIN sale_lines l ON l.sale_id = s.id"
      " WHERE s.business_id = ?1 AND s.created_at >= ?2 AND s.created_at < ?3"
      " GROUP BY l.category_name ORDER BY SUM(l.net_amount) DESC, l.category_name");
  q.args(business_id, span.fromMs, span.toMs);
  std::vector<SoldGroup> groups;
  while (q.step()) {
    std::string name = q.text(0);
    // A category has no separate id, so its name fills both key and name.
    groups.push_back({name, name, q.f64(1), domain::round_money(q.f64(2)), domain::round_money(q.f64(3))});
  }
  return groups;
}

std::vector<SoldGroup> top_sold_items(Database& db, const std::string& business_id, const domain::TimeSpan& span,
                                      int limit) {
  auto q = db.prepare(
      "SELECT l.item_id, MAX(l.name), SUM(l.quantity), SUM(l.net_amount), SUM(l.net_amount - l.cost_amount)"
      " FROM sales s JOIN sale_lines l ON l.sale_id = s.id"
      " WHERE s.business_id = ?1 AND s.created_at >= ?2 AND s.created_at < ?3"
      " GROUP BY l.item_id ORDER BY SUM(l.net_amount) DESC, l.item_id LIMIT ?4");
  q.args(business_id, span.fromMs, span.toMs, limit);
  std::vector<SoldGroup> groups;
  while (q.step())
    groups.push_back({q.text(0), q.text(1), q.f64(2), domain::round_money(q.f64(3)), domain::round_money(q.f64(4))});
  return groups;
}

}  // namespace kudiro::storage
