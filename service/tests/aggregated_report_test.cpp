// The reports' series built from business days: periods in range always
// present, newest first, months stepping back over the new year.
#include <gtest/gtest.h>

#include "domain/aggregated_report.hpp"

using namespace kudiro::domain;

namespace {

// Collects each row's period label in row order, so a whole series can be checked against one
// expected list.
std::vector<std::string> periods(const std::vector<PeriodFigures>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.period);
  return out;
}

}  // namespace

TEST(AggregatedReport, SeriesStepBackOverTheNewYear) {
  // As the assertions below use them, the four numbers of a day read as sale count, sales, gross
  // profit and expenses.
  std::map<std::string, ReportDay> days = {
      {"2026-02-14", {2, 1000, 400, 100}},
      {"2026-02-01", {1, 500, 200, 0}},
      {"2025-12-31", {1, 300, 100, 50}},
      {"2023-06-01", {1, 10, 5, 0}},
  };
  auto r = build_aggregated_report("2026-02-14", days);

  // Thirty days end on the report date itself. February 14 back to February 1 is 14 days, and
  // January 31 back to January 16 is 16 more.
  ASSERT_EQ(r.daily.size(), 30u);
  EXPECT_EQ(r.daily.front().period, "2026-02-14");
  EXPECT_EQ(r.daily.back().period, "2026-01-16");
  EXPECT_DOUBLE_EQ(r.daily.front().profit, 300);  // 400 gross profit less 100 of expenses

  // Three months step back from February 2026 through January into December 2025, crossing the new
  // year.
  EXPECT_EQ(periods(r.months3), (std::vector<std::string>{"2026-02", "2026-01", "2025-12"}));
  ASSERT_EQ(r.monthly.size(), 12u);
  // Twelve months counted back from 2026-02 end at 2025-03.
  EXPECT_EQ(r.monthly.back().period, "2025-03");
  EXPECT_DOUBLE_EQ(r.monthly[0].sales, 1500);
  EXPECT_DOUBLE_EQ(r.monthly[0].expenses, 100);
  // Gross profit 400 + 200 = 600, less expenses of 100, gives 500.
  EXPECT_DOUBLE_EQ(r.monthly[0].profit, 500);
  // January 2026 has no recorded day, yet it still gets a row.
  EXPECT_DOUBLE_EQ(r.monthly[1].sales, 0);  // an empty month is a row of zeros
  EXPECT_DOUBLE_EQ(r.monthly[2].sales, 300);
  EXPECT_EQ(r.months6.size(), 6u);

  // Years run from the report year down to the oldest recorded year. 2024 has no days but still
  // appears, and 2023 counts here although it falls outside the daily and monthly windows.
  EXPECT_EQ(periods(r.yearly), (std::vector<std::string>{"2026", "2025", "2024", "2023"}));
  EXPECT_DOUBLE_EQ(r.yearly[2].sales, 0);

  double sales = 0, expenses = 0, profit = 0;
  for (const auto& y : r.yearly) sales += y.sales, expenses += y.expenses, profit += y.profit;
  EXPECT_DOUBLE_EQ(r.summary.total_gross_sales, sales);
  EXPECT_DOUBLE_EQ(r.summary.total_expenses, expenses);
  EXPECT_DOUBLE_EQ(r.summary.total_net_profit, profit);
  // 2 + 1 + 1 + 1 sales across the four recorded days.
  EXPECT_EQ(r.summary.sales_count, 5);
}

TEST(AggregatedReport, NothingRecordedIsZeroRowsAndNoYears) {
  // With no days at all, the daily and monthly series keep their full lengths of zero rows, but no
  // year gets a row.
  auto r = build_aggregated_report("2026-12-15", {});
  EXPECT_EQ(r.daily.size(), 30u);
  EXPECT_EQ(r.monthly.size(), 12u);
  EXPECT_TRUE(r.yearly.empty());
  EXPECT_DOUBLE_EQ(r.summary.total_gross_sales, 0);
  EXPECT_EQ(r.summary.sales_count, 0);
}

TEST(AggregatedReport, AnExpenseDatedAheadCountsInItsYear) {
  // The expense is dated after the report date. It still gets its own year and lowers the total
  // profit, but it stays out of December's monthly row.
  auto r = build_aggregated_report("2026-12-15", {{"2027-01-05", {0, 0, 0, 700}}});
  EXPECT_EQ(periods(r.yearly), (std::vector<std::string>{"2027"}));
  EXPECT_DOUBLE_EQ(r.summary.total_net_profit, -700);
  EXPECT_DOUBLE_EQ(r.monthly[0].expenses, 0);
}
