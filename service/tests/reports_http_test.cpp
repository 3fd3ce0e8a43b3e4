// GET /analytics/aggregated-reports on a shop of two branches whose sales and
// expenses fall either side of a Lagos midnight that is also a month's end.
#include <gtest/gtest.h>

#include "domain/sales_calendar.hpp"
#include "sales_fixture.hpp"

using namespace kudiro::sales_test;
namespace domain = kudiro::domain;

namespace {

// Returns the first row whose field equals the period, or a null json when no row matches.
json row_of(const json& series, const char* field, const std::string& period) {
  for (const auto& r : series)
    if (r[field] == period) return r;
  return nullptr;
}

// A shop with its first branch plus Yaba. It has one sale and one expense on the last Lagos day of
// the previous month, and one of each on the first day of this month.
struct TwoBranchShop {
  TestServer server;
  Shop shop{server, server.signInAsOwner()};
  std::string yaba;
  std::string this_month, last_month, first_day, last_day_before;

  TwoBranchShop() {
    // first_day is today's Lagos date with its day part replaced by 01. last_day_before is one
    // business day earlier, so the two dates always fall in adjacent months. The month keys are
    // their first seven characters.
    std::string today = domain::business_date(domain::now_utc_ms());
    first_day = today.substr(0, 8) + "01";
    last_day_before = domain::shift_business_date(first_day, -1);
    this_month = first_day.substr(0, 7);
    last_month = last_day_before.substr(0, 7);
    yaba = data_of(shop.post("/branches", {{"branchName", "Yaba"}, {"location", "Yaba"}}).body)["_id"];
    json soap = shop.item("Soap", {{"quantityInPiece", 100}, {"buyingPricePerPiece", 60}, {"sellingPricePerPiece", 100}});
    // Both sales are on one UTC day (22:30 and 23:30 UTC), but on two Lagos days and in two months.
    at(sell(shop, {line(soap, 10, "piece", 100)}), last_day_before + "T23:30:00+01:00");  // 1,000, cost 600
    at(sell(shop, {line(soap, 5, "piece", 100)}, {{"branchId", yaba}, {"paymentMethod", "bank"}}),
       first_day + "T00:30:00+01:00");  // 500, cost 300
    // The rent goes on the first branch and the fuel on Yaba, matching the branches of the two
    // sales.
    expense("Rent", 150, "utility", last_day_before, shop.branch);
    expense("Fuel", 40, "operations", first_day, yaba);
  }

  // Backdates a sale by patching its createdAt to a time with a +01:00 offset.
  void at(const json& sale, const std::string& when) {
    auto res = shop.patch("/sales/" + sale["_id"].get<std::string>(), {{"createdAt", when}});
    ASSERT_EQ(res.status, 200) << res.raw;
  }

  void expense(const std::string& title, double amount, const std::string& category, const std::string& day,
               const std::string& branch) {
    auto res = shop.post("/expenses", {{"title", title}, {"amount", amount}, {"category", category}, {"date", day},
                                       {"branchId", branch}, {"description", ""}});
    ASSERT_EQ(res.status, 201) << res.raw;
  }

  json report(const std::string& query = "") {
    auto res = shop.get("/analytics/aggregated-reports" + query);
    EXPECT_EQ(res.status, 200) << res.raw;
    return res.body;
  }
};

}  // namespace

TEST(ReportsHttp, FiguresFallOnTheirLagosDaysAndMonths) {
  TwoBranchShop s;
  json r = s.report();
  // Net profit subtracts both cost of goods and expenses: 1500 - (600 + 300) - (150 + 40) = 410.
  EXPECT_EQ(r["summary"], (json{{"totalGrossSales", 1500.0}, {"totalExpenses", 190.0}, {"totalNetProfit", 410.0},
                                {"salesCount", 2}}));
  ASSERT_EQ(r["monthlyData"].size(), 12u);
  // Months run newest first: this month 500 - 300 - 40 = 160, last month 1000 - 600 - 150 = 250.
  EXPECT_EQ(r["monthlyData"][0], (json{{"month", s.this_month}, {"sales", 500.0}, {"expenses", 40.0}, {"profit", 160.0}}));
  EXPECT_EQ(r["monthlyData"][1], (json{{"month", s.last_month}, {"sales", 1000.0}, {"expenses", 150.0}, {"profit", 250.0}}));
  EXPECT_EQ(r["quarterly3Data"].size(), 3u);
  EXPECT_EQ(r["quarterly6Data"].size(), 6u);
  EXPECT_EQ(r["quarterly3Data"][1]["month"], s.last_month);

  // Thirty daily rows, newest first, with today's Lagos date at index 0.
  ASSERT_EQ(r["dailyData"].size(), 30u);
  EXPECT_EQ(r["dailyData"][0]["date"], domain::business_date(domain::now_utc_ms()));
  EXPECT_EQ(row_of(r["dailyData"], "date", s.first_day),
            (json{{"date", s.first_day}, {"sales", 500.0}, {"expenses", 40.0}, {"profit", 160.0}}));
  json before = row_of(r["dailyData"], "date", s.last_day_before);  // absent when today is the 31st
  if (!before.is_null()) {
    EXPECT_DOUBLE_EQ(before["sales"], 1000);
  }

  double yearly_sales = 0;
  for (const auto& y : r["yearlyData"]) yearly_sales += y["sales"].get<double>();
  EXPECT_DOUBLE_EQ(yearly_sales, 1500);
  // Buckets come in a fixed order and include zeros. The first sale names no payment method and
  // lands under Cash.
  EXPECT_EQ(r["paymentMethods"], (json::array({{{"name", "Cash"}, {"value", 1000.0}},
                                               {{"name", "Bank"}, {"value", 500.0}},
                                               {{"name", "Partial"}, {"value", 0.0}},
                                               {{"name", "Debt"}, {"value", 0.0}},
                                               {{"name", "Split"}, {"value", 0.0}}})));
  EXPECT_EQ(r["expenseCategories"].size(), 2u);
}

TEST(ReportsHttp, OneBranchAtATime) {
  TwoBranchShop s;
  // Filtering by Yaba keeps only its sale and its Fuel expense, so last month shows no sales.
  json yaba = s.report("?branchId=" + s.yaba);
  EXPECT_EQ(yaba["summary"], (json{{"totalGrossSales", 500.0}, {"totalExpenses", 40.0}, {"totalNetProfit", 160.0},
                                   {"salesCount", 1}}));
  EXPECT_DOUBLE_EQ(yaba["monthlyData"][1]["sales"], 0);
  EXPECT_EQ(yaba["expenseCategories"], (json::array({{{"name", "operations"}, {"value", 40.0}}})));
  EXPECT_DOUBLE_EQ(yaba["paymentMethods"][0]["value"], 0);

  // A deleted sale leaves the figures; so does one moved back over midnight.
  auto sales = data_of(s.shop.get("/sales?branchId=" + s.yaba).body);
  ASSERT_EQ(sales.size(), 1u);
  // Moving Yaba's sale to one minute before Lagos midnight on the previous day shifts all 1500
  // into last month.
  s.at(sales[0], s.last_day_before + "T23:59:00+01:00");
  json moved = s.report();
  EXPECT_DOUBLE_EQ(moved["monthlyData"][0]["sales"], 0);
  EXPECT_DOUBLE_EQ(moved["monthlyData"][1]["sales"], 1500);
  // Deleting the sale removes its 500 and its Bank figure entirely.
  s.shop.del("/sales/" + sales[0]["_id"].get<std::string>());
  json after = s.report();
  EXPECT_DOUBLE_EQ(after["summary"]["totalGrossSales"], 1000);
  EXPECT_DOUBLE_EQ(after["paymentMethods"][1]["value"], 0);
}

TEST(ReportsHttp, AccessAndIsolation) {
  TwoBranchShop s;
  Account clerk = s.server.createStaff(s.shop.account, "clerk@test.kudiro");
  Account reader = s.server.createStaff(s.shop.account, "reader@test.kudiro", {{"view_reports", true}});
  // Staff without view_reports are refused with 403, staff with it get 200, and a request with no
  // token gets 401.
  EXPECT_EQ(s.server.get("/analytics/aggregated-reports", clerk.access_token).status, 403);
  EXPECT_EQ(s.server.get("/analytics/aggregated-reports", reader.access_token).status, 200);
  EXPECT_EQ(s.server.get("/analytics/aggregated-reports", "").status, 401);

  Account other = s.server.createBusiness("Shop B");
  auto theirs = s.server.get("/analytics/aggregated-reports", other.access_token).body;
  EXPECT_DOUBLE_EQ(theirs["summary"]["totalGrossSales"], 0);
  // A business with no sales gets empty yearly and category lists rather than rows of zeros.
  EXPECT_TRUE(theirs["yearlyData"].empty());
  EXPECT_TRUE(theirs["expenseCategories"].empty());
  // Naming the first shop's branch shows nothing of it either.
  auto named = s.server.get("/analytics/aggregated-reports?branchId=" + s.yaba, other.access_token).body;
  EXPECT_DOUBLE_EQ(named["summary"]["totalGrossSales"], 0);
}
