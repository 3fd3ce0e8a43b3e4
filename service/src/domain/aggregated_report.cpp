/*
 * Folds a map of business days into unrounded sums per month index, per year and overall in one
 * pass, then reads those sums back out as series counted back from today. Periods without figures
 * become zero rows, so daily always holds kReportDays rows and each month series exactly the count
 * it asks for. Money is rounded only when a figure is emitted, never inside the running sums.
 */
#include "domain/aggregated_report.hpp"

#include <algorithm>
#include <cstdio>

#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"

namespace kudiro::domain {

namespace {

// Running totals stay unrounded so each emitted figure is rounded once, not once per day added.
struct Sums {
  double sales = 0, expenses = 0, gross_profit = 0;
  void add(const ReportDay& d) {
    sales += d.sales;
    expenses += d.expenses;
    gross_profit += d.gross_profit;
  }
};

// Profit is gross profit less expenses: gross 500 and expenses 120 give 380.
PeriodFigures figures_of(const std::string& period, const Sums& s) {
  return {period, round_money(s.sales), round_money(s.expenses), round_money(s.gross_profit - s.expenses)};
}

// Months counted from year 0, so stepping back over a new year is subtraction.
int month_index(const std::string& day) { return std::stoi(day.substr(0, 4)) * 12 + std::stoi(day.substr(5, 2)) - 1; }

// Inverse of month_index: 24315 gives year 24315 / 12 = 2026 and month 24315 % 12 + 1 = 4, so
// "2026-04".
std::string month_text(int index) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", index / 12, index % 12 + 1);
  return text;
}

// Newest first, i = 0 being the current month; a month missing from by_month still gets a zero
// row.
std::vector<PeriodFigures> last_months(int current, int count, const std::map<int, Sums>& by_month) {
  std::vector<PeriodFigures> rows;
  for (int i = 0; i < count; ++i) {
    auto found = by_month.find(current - i);
    rows.push_back(figures_of(month_text(current - i), found == by_month.end() ? Sums{} : found->second));
  }
  return rows;
}

}  // namespace

AggregatedReport build_aggregated_report(const std::string& today, const std::map<std::string, ReportDay>& days) {
  AggregatedReport report;
  std::map<int, Sums> by_month, by_year;
  Sums all;
  for (const auto& [day, figures] : days) {
    by_month[month_index(day)].add(figures);
    by_year[std::stoi(day.substr(0, 4))].add(figures);
    all.add(figures);
    report.summary.sales_count += figures.sales_count;
  }
  report.summary.total_gross_sales = round_money(all.sales);
  report.summary.total_expenses = round_money(all.expenses);
  report.summary.total_net_profit = round_money(all.gross_profit - all.expenses);

  // Steps back one business day at a time, so daily is newest first with today at index 0.
  for (int i = 0; i < kReportDays; ++i) {
    std::string day = shift_business_date(today, -i);
    Sums s;
    if (auto found = days.find(day); found != days.end()) s.add(found->second);
    report.daily.push_back(figures_of(day, s));
  }
  int this_month = month_index(today);
  report.monthly = last_months(this_month, kReportMonths, by_month);
  report.months3 = last_months(this_month, 3, by_month);
  report.months6 = last_months(this_month, 6, by_month);

  // begin() and rbegin() below need at least one year, so no days at all leaves yearly empty.
  if (!by_year.empty()) {
    int this_year = std::stoi(today.substr(0, 4));
    // Starts from the later of this year and the latest year with figures, so a future-dated day
    // still gets its year row.
    int last = std::max(this_year, by_year.rbegin()->first);
    for (int year = last; year >= by_year.begin()->first; --year) {
      auto found = by_year.find(year);
      report.yearly.push_back(figures_of(std::to_string(year), found == by_year.end() ? Sums{} : found->second));
    }
  }
  return report;
}

}  // namespace kudiro::domain
