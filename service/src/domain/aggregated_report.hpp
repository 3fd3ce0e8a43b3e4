#pragma once
// The monthly reports' series: sales, expenses and profit per Lagos day, month
// and year, newest first, every period in range present even when nothing
// happened in it.
#include <map>
#include <string>
#include <vector>

namespace kudiro::domain {

// What one business day brought in and cost.
struct ReportDay {
  long long sales_count = 0;
  double sales = 0;         // after discounts
  double gross_profit = 0;  // sales less the cost of the goods at buying prices
  double expenses = 0;
};

struct PeriodFigures {
  std::string period;  // "YYYY-MM-DD", "YYYY-MM" or "YYYY"
  double sales = 0, expenses = 0, profit = 0;
};

struct ReportSummary {
  double total_gross_sales = 0, total_expenses = 0, total_net_profit = 0;
  long long sales_count = 0;
};

struct AggregatedReport {
  std::vector<PeriodFigures> daily;     // the last 30 days
  std::vector<PeriodFigures> monthly;   // the last 12 months
  std::vector<PeriodFigures> months3;   // the last 3 months
  std::vector<PeriodFigures> months6;   // the last 6 months
  std::vector<PeriodFigures> yearly;    // from the first year with figures to this one (or a later one with figures)
  ReportSummary summary;                // every day, so equal to the years summed
};

constexpr int kReportDays = 30;
constexpr int kReportMonths = 12;

// `today` is the business day "YYYY-MM-DD"; `days` holds every day with figures.
AggregatedReport build_aggregated_report(const std::string& today, const std::map<std::string, ReportDay>& days);

}  // namespace kudiro::domain
