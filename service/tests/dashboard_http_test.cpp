// The dashboard, per-item sales analytics and branch metrics, computed from
// recorded sales: revenue after discounts, profit from buying prices per unit.
#include <gtest/gtest.h>

#include "domain/sales_calendar.hpp"
#include "sales_fixture.hpp"

using namespace kudiro::sales_test;
namespace domain = kudiro::domain;

namespace {

// Fixture with one shop and two sales made today: a discounted rice sale in the shop's own branch
// and a soap sale in a second branch, Yaba. Tests use it to compare shop-wide and per-branch
// figures.
struct SoldShop {
  TestServer server;
  // Declared after server, so the server already exists when the shop is built from it and signs
  // in its owner.
  Shop shop{server, server.signInAsOwner()};
  std::string yaba;
  json rice, soap;

  SoldShop() {
    yaba = data_of(shop.post("/branches", {{"branchName", "Yaba"}, {"location", "Yaba"}}).body)["_id"];
    // Rice gets the Grains category and soap gets none, which is why the distribution below lists
    // soap as Uncategorized.
    rice = carton_item(shop, "Rice", {{"category", shop.category("Grains")}});
    soap = shop.item("Soap", {{"buyingPricePerPiece", 60}, {"sellingPricePerPiece", 100}});
    // Revenue 6,000 after the discount; cost 4,800 + 2 x 200 = 5,200.
    sell(shop, {line(rice, 1, "carton", 6000), line(rice, 2, "piece", 300)}, {{"globalDiscount", 600}});
    // Revenue 300, cost 180, in the other branch.
    sell(shop, {line(soap, 3, "piece", 100)}, {{"branchId", yaba}});
  }
};

}  // namespace

TEST(DashboardHttp, TodaysFiguresTrendBestSellersAndCategories) {
  SoldShop s;
  auto res = s.shop.get("/analytics/dashboard");
  ASSERT_EQ(res.status, 200) << res.raw;
  const json& d = res.body;
  // No branch filter is given, so both branches count: 6,000 from the rice sale plus 300 from the
  // soap sale.
  EXPECT_DOUBLE_EQ(d["todaySales"], 6300);
  // Profit is 6,000 − 5,200 = 800 from rice plus 300 − 180 = 120 from soap.
  EXPECT_DOUBLE_EQ(d["todayProfit"], 920);
  // Counts sales, not lines: the two-line rice sale counts once.
  EXPECT_EQ(d["todayCount"], 2);
  EXPECT_EQ(d["itemCount"], 2);

  // Seven days ending today: index 6 is today and index 0 is six business days earlier.
  ASSERT_EQ(d["weeklyTrends"].size(), 7u);
  std::string today = domain::business_date(domain::now_utc_ms());
  EXPECT_EQ(d["weeklyTrends"][6]["date"], today);
  EXPECT_EQ(d["weeklyTrends"][6]["name"], domain::weekday_label(today));
  EXPECT_DOUBLE_EQ(d["weeklyTrends"][6]["total"], 6300);
  EXPECT_DOUBLE_EQ(d["weeklyTrends"][0]["total"], 0);

  ASSERT_EQ(d["topSellingItems"].size(), 2u);
  // Quantity is in pieces. One carton and two pieces give 26, so a carton counts as 24 pieces.
  // Revenue is after the 600 discount, which falls wholly on rice as the sale's only item.
  EXPECT_EQ(d["topSellingItems"][0], (json{{"id", s.rice["_id"]}, {"name", "Rice"}, {"quantitySold", 26.0},
                                           {"revenue", 6000.0}}));
  EXPECT_EQ(d["topSellingItems"][1]["name"], "Soap");
  // Values are quantities sold, not revenue: 26 pieces of rice and 3 of soap.
  EXPECT_EQ(d["categoryDistribution"], (json::array({{{"name", "Grains"}, {"value", 26.0}},
                                                     {{"name", "Uncategorized"}, {"value", 3.0}}})));

  auto yaba = s.shop.get("/analytics/dashboard?branchId=" + s.yaba).body;
  EXPECT_DOUBLE_EQ(yaba["todaySales"], 300);
  // Only the soap sale counts here: 300 − 180.
  EXPECT_DOUBLE_EQ(yaba["todayProfit"], 120);
  EXPECT_EQ(yaba["itemCount"], 0);  // both items belong to the first branch
  // Soap is the only item sold in Yaba.
  EXPECT_EQ(yaba["topSellingItems"].size(), 1u);
}

TEST(DashboardHttp, DeletedAndMovedSalesLeaveTheFigures) {
  SoldShop s;
  // Ten soap at 100 adds 1,000 to today's 6,300.
  json extra = sell(s.shop, {line(s.soap, 10, "piece", 100)});
  EXPECT_DOUBLE_EQ(s.shop.get("/analytics/dashboard").body["todaySales"], 7300);
  s.shop.del("/sales/" + extra["_id"].get<std::string>());
  auto after = s.shop.get("/analytics/dashboard").body;
  EXPECT_DOUBLE_EQ(after["todaySales"], 6300);
  // Index 1 is soap; the deleted sale's ten pieces are gone from its quantity, leaving the
  // fixture's 3.
  EXPECT_DOUBLE_EQ(after["topSellingItems"][1]["quantitySold"], 3);

  json moved = sell(s.shop, {line(s.soap, 1, "piece", 100)});
  std::string three_days_ago = domain::shift_business_date(domain::business_date(domain::now_utc_ms()), -3);
  // Moves the sale to 09:00 on the business day three days back, so it leaves today's totals.
  s.shop.patch("/sales/" + moved["_id"].get<std::string>(), {{"createdAt", three_days_ago + "T09:00:00+01:00"}});
  auto later = s.shop.get("/analytics/dashboard").body;
  EXPECT_DOUBLE_EQ(later["todaySales"], 6300);
  // Three days before today sits at index 6 − 3 = 3 of the seven-day trend.
  EXPECT_DOUBLE_EQ(later["weeklyTrends"][3]["total"], 100);
}

TEST(DashboardHttp, AnEmptyShopAnswersZerosAndEmptyLists) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  auto d = shop.get("/analytics/dashboard").body;
  EXPECT_DOUBLE_EQ(d["todaySales"], 0);
  EXPECT_DOUBLE_EQ(d["todayProfit"], 0);
  EXPECT_EQ(d["todayCount"], 0);
  // The trend keeps seven days even when there are no sales.
  EXPECT_EQ(d["weeklyTrends"].size(), 7u);
  EXPECT_TRUE(d["topSellingItems"].empty());
  EXPECT_TRUE(d["categoryDistribution"].empty());
  // Every signed-in user has a dashboard, staff without any permission too.
  Account clerk = server.createStaff(shop.account, "clerk@test.kudiro");
  EXPECT_EQ(server.get("/analytics/dashboard", clerk.access_token).status, 200);
  // An empty token is refused as not signed in.
  EXPECT_EQ(server.get("/analytics/dashboard", "").status, 401);
}

TEST(DashboardHttp, AvailableItemsAnalyticsPerItemAndPeriod) {
  SoldShop s;
  auto res = s.shop.get("/sales/analytics/available-items");
  ASSERT_EQ(res.status, 200) << res.raw;
  const json& a = res.body;
  ASSERT_EQ(a["items"].size(), 2u);
  // sellingPrice matches revenue over quantity, 6,000 / 26 = 230.769, rounded to cents; sumProfit
  // is rice's 800.
  EXPECT_EQ(a["items"][0], (json{{"_id", s.rice["_id"]}, {"name", "Rice"}, {"category", "Grains"},
                                 {"sellingPrice", 230.77}, {"quantitySold", 26.0}, {"sumAmount", 6000.0},
                                 {"sumProfit", 800.0}}));
  // The summary adds both items: 26 + 3 pieces, 6,000 + 300 revenue and 800 + 120 profit.
  EXPECT_EQ(a["summary"], (json{{"itemsCount", 2}, {"totalQuantitySold", 29.0}, {"totalSalesAmount", 6300.0},
                                {"totalProfit", 920.0}}));

  EXPECT_EQ(s.shop.get("/sales/analytics/available-items?branchId=" + s.yaba).body["summary"]["itemsCount"], 1);
  std::string today = domain::business_date(domain::now_utc_ms());
  EXPECT_EQ(s.shop.get("/sales/analytics/available-items?startDate=" + today).body["items"].size(), 2u);
  // A past year with no sales gives no items and a zero summary rather than an error.
  auto past = s.shop.get("/sales/analytics/available-items?startDate=2020-01-01&endDate=2020-12-31").body;
  EXPECT_TRUE(past["items"].empty());
  EXPECT_DOUBLE_EQ(past["summary"]["totalSalesAmount"], 0);
  // Month 13 is no real date and is refused.
  EXPECT_EQ(s.shop.get("/sales/analytics/available-items?startDate=2020-13-01").status, 400);

  Account clerk = s.server.createStaff(s.shop.account, "clerk@test.kudiro");
  // Unlike the dashboard, these analytics need a permission that the plain clerk lacks.
  EXPECT_EQ(s.server.get("/sales/analytics/available-items", clerk.access_token).status, 403);
}

TEST(DashboardHttp, BranchMetricsComeFromTheBranchsSales) {
  SoldShop s;
  auto res = s.shop.get("/branches/" + s.shop.branch + "/metrics");
  ASSERT_EQ(res.status, 200) << res.raw;
  // The metrics come wrapped, so data_of unwraps them.
  const json& m = data_of(res.body);
  // The shop's own branch holds only the rice sale: revenue 6,000, profit 800, one sale.
  EXPECT_DOUBLE_EQ(m["summary"]["totalRevenue"], 6000);
  EXPECT_DOUBLE_EQ(m["summary"]["totalProfit"], 800);
  EXPECT_EQ(m["summary"]["totalSales"], 1);
  ASSERT_EQ(m["weeklySales"].size(), 7u);
  EXPECT_EQ(m["weeklySales"][6]["_id"], domain::business_date(domain::now_utc_ms()));
  EXPECT_EQ(m["weeklySales"][6]["count"], 1);
  EXPECT_DOUBLE_EQ(m["weeklySales"][6]["revenue"], 6000);
  ASSERT_EQ(m["topItems"].size(), 1u);
  // Top items here are keyed by item name rather than by id.
  EXPECT_EQ(m["topItems"][0], (json{{"_id", "Rice"}, {"totalQty", 26.0}, {"totalRevenue", 6000.0}}));
  ASSERT_EQ(m["recentSales"].size(), 1u);
  EXPECT_EQ(m["recentSales"][0]["invoiceNo"], "INV-000001");
  EXPECT_DOUBLE_EQ(m["recentSales"][0]["totalAmount"], 6000);

  auto yaba = data_of(s.shop.get("/branches/" + s.yaba + "/metrics").body);
  EXPECT_DOUBLE_EQ(yaba["summary"]["totalRevenue"], 300);
  // Invoice numbers run across the whole shop in order of sale, so Yaba's only sale is the second
  // invoice.
  EXPECT_EQ(yaba["recentSales"][0]["invoiceNo"], "INV-000002");
}
