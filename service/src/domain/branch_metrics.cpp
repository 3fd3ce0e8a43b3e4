/*
 * Gathers one branch's figures through separate storage queries, each filtered by business and
 * branch: staff count, all-time totals over an empty range, a seven-day series, the top five items
 * and the five latest sales. Dates come from the business calendar, and sale times go out as ISO
 * UTC text.
 */
#include "domain/branch_metrics.hpp"

#include "domain/dashboard_days.hpp"
#include "domain/sales_calendar.hpp"
#include "storage/branch_store.hpp"
#include "storage/sales_analytics_store.hpp"
#include "storage/sales_store.hpp"

namespace kudiro::domain {

BranchMetrics branch_metrics(storage::Database& db, const std::string& business_id, const std::string& branch_id) {
  BranchMetrics m;
  m.staff_count = storage::count_branch_staff(db, business_id, branch_id);

  auto all = storage::total_sales_figures(db, business_id, branch_id, {});
  m.total_revenue = all.revenue;
  m.total_profit = all.profit;
  m.total_sales = all.count;

  std::string today = business_date(now_utc_ms());
  // The range runs from six days back through today, matching the seven points last_business_days
  // builds, which fills days without sales with zeros.
  storage::DayRange week{shift_business_date(today, -6), today};
  for (const auto& day : last_business_days(today, 7, storage::daily_sales_figures(db, business_id, branch_id, week)))
    m.weekly_sales.push_back({day.date, day.figures.count, day.figures.revenue});
  // Item quantity is taken from the pieces sold, and storage is asked for at most five items.
  for (const auto& item : storage::item_sales_figures(db, business_id, branch_id, {}, 5))
    m.top_items.push_back({item.name, item.pieces, item.revenue});

  storage::SaleQuery recent;
  recent.branch_id = branch_id;
  recent.limit = 5;
  for (const auto& s : storage::list_sales(db, business_id, recent).rows)
    m.recent_sales.push_back({s.id, iso_utc(s.created_at_ms), s.invoice_no, s.customer_name, s.payment_method,
                              s.total_amount});
  return m;
}

}  // namespace kudiro::domain
