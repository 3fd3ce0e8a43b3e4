// The monthly reports: sales, expenses and profit by day, month and year, and
// the split of takings and expenses, read from the running daily totals of the
// sales and expense stores so their cost follows days, not lines or expenses.
#include "domain/aggregated_report.hpp"
#include "domain/sales_calendar.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "storage/expenses_store.hpp"
#include "storage/reports_store.hpp"
#include "storage/sales_analytics_store.hpp"

namespace kudiro::routes {

using namespace http;
using nlohmann::json;

namespace {

// Bounds that hold every business day, for figures of all time.
constexpr const char* kFirstDay = "0000-01-01";
// These two bounds are wide enough that the expense query covers every stored day.
constexpr const char* kLastDay = "9999-12-31";

// Only the yearly series asks for a numeric period, which turns the year text into a JSON number
// through std::stoi. Every other period stays as text.
json series_json(const std::vector<domain::PeriodFigures>& rows, const char* period_field, bool numeric_period) {
  json list = json::array();
  for (const auto& r : rows) {
    json period = numeric_period ? json(std::stoi(r.period)) : json(r.period);
    list.push_back({{period_field, period}, {"sales", r.sales}, {"expenses", r.expenses}, {"profit", r.profit}});
  }
  return list;
}

// Merges the two per-day sources into one map keyed by day. Sales days come first, with their
// expenses set to 0, and each expense total is then added to its day. A day with expenses but no
// sales is created by map indexing with a value-initialized entry. An empty branch means all
// branches: the sales store takes it as "", and the expense store takes it as no filter.
std::map<std::string, domain::ReportDay> report_days(Request& req, const std::string& branch) {
  const auto& business = req.auth().business_id;
  std::map<std::string, domain::ReportDay> days;
  for (const auto& [day, f] : storage::daily_sales_figures(req.db, business, branch, {}))
    days[day] = {f.count, f.revenue, f.profit, 0};
  std::optional<std::string> branch_filter;
  if (!branch.empty()) branch_filter = branch;
  for (const auto& e : storage::expense_totals_by_day(req.db, business, kFirstDay, kLastDay, branch_filter))
    days[e.day].expenses += e.amount;
  return days;
}

}  // namespace

void register_reports_routes(Router& r) {
  r.get("/analytics/aggregated-reports", Access::Signed, [](Request& req) {
    // Needs the view_reports permission. The branch is optional and empty means the whole
    // business.
    require_permission(req.auth(), "view_reports");
    QueryFields q(req);
    std::string branch = q.text("branchId").value_or("");
    q.check();
    // "Today" is the business date of the current time, and the report builder places each series
    // relative to it.
    std::string today = domain::business_date(domain::now_utc_ms());
    auto report = domain::build_aggregated_report(today, report_days(req, branch));

    json methods = json::array();
    for (const auto& m : storage::takings_by_payment_method(req.db, req.auth().business_id, branch))
      methods.push_back({{"name", m.name}, {"value", m.amount}});
    std::optional<std::string> branch_filter;
    if (!branch.empty()) branch_filter = branch;
    json categories = json::array();
    for (const auto& c : storage::expense_totals_by_category(req.db, req.auth().business_id, branch_filter))
      categories.push_back({{"name", c.category}, {"value", c.amount}});

    const auto& s = report.summary;
    return Reply::ok({{"summary",
                       {{"totalGrossSales", s.total_gross_sales},
                        {"totalExpenses", s.total_expenses},
                        {"totalNetProfit", s.total_net_profit},
                        {"salesCount", s.sales_count}}},
                      {"dailyData", series_json(report.daily, "date", false)},
                      {"monthlyData", series_json(report.monthly, "month", false)},
                      {"quarterly3Data", series_json(report.months3, "month", false)},
                      {"quarterly6Data", series_json(report.months6, "month", false)},
                      {"yearlyData", series_json(report.yearly, "year", true)},
                      {"paymentMethods", methods},
                      {"expenseCategories", categories}});
  });
}

}  // namespace kudiro::routes
