// Per-item sales analytics over HTTP: the period is made of Lagos days, and the
// tailoring workspace's analytics page may read it too.
#include <gtest/gtest.h>

#include "domain/sales_calendar.hpp"
#include "sales_fixture.hpp"

using namespace kudiro::sales_test;
namespace domain = kudiro::domain;

TEST(ItemSalesAnalytics, PeriodEndsAtMidnightInLagos) {
  TestServer server;
  Shop shop{server, server.signInAsOwner()};
  auto late = shop.item("Late", {{"sellingPricePerPiece", 100}});
  auto early = shop.item("Early", {{"sellingPricePerPiece", 100}});
  const std::string end = domain::shift_business_date(domain::business_date(domain::now_utc_ms()), -5);
  const std::string next = domain::shift_business_date(end, 1);
  json in = sell(shop, {line(late, 1, "piece", 100)});
  json out = sell(shop, {line(early, 2, "piece", 100)});
  // 23:30 in Lagos on the end date is 22:30 UTC; 00:30 the day after is still the end date in UTC.
  ASSERT_EQ(shop.patch("/sales/" + in["_id"].get<std::string>(), {{"createdAt", end + "T22:30:00.000Z"}}).status, 200);
  ASSERT_EQ(shop.patch("/sales/" + out["_id"].get<std::string>(), {{"createdAt", end + "T23:30:00.000Z"}}).status, 200);

  struct Case {
    std::string query;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"?endDate=" + end, {"Late"}},
      {"?startDate=" + end + "&endDate=" + end, {"Late"}},
      {"?startDate=" + next + "&endDate=" + next, {"Early"}},
      {"?startDate=" + end, {"Early", "Late"}},
  };
  for (const auto& c : cases) {
    auto res = shop.get("/sales/analytics/available-items" + c.query);
    ASSERT_EQ(res.status, 200) << res.raw;
    std::vector<std::string> names;
    for (const auto& row : res.body["items"]) names.push_back(row["name"]);
    EXPECT_EQ(names, c.names) << c.query;
    EXPECT_EQ(res.body["summary"]["itemsCount"], c.names.size()) << c.query;
  }

  auto backwards = shop.get("/sales/analytics/available-items?startDate=" + next + "&endDate=" + end);
  EXPECT_EQ(backwards.status, 400);
  EXPECT_EQ(backwards.body["message"][0], "endDate must not be before startDate");
}

TEST(ItemSalesAnalytics, OpenToEitherAnalyticsGate) {
  TestServer server;
  Shop shop{server, server.signInAsOwner()};
  auto cloth = shop.item("Ankara 6 Yards", {{"sellingPricePerPiece", 9000}});
  sell(shop, {line(cloth, 2, "piece", 9000)});

  struct Case {
    std::string who;
    std::map<std::string, bool> permissions;
    int status;
  };
  const std::vector<Case> cases = {
      {"analyst", {{"view_analytics", true}}, 200},
      {"tailor", {{"view_fashion_analytics", true}}, 200},
      {"seller", {{"view_sales_history", true}, {"view_inventory", true}}, 403},
  };
  for (const auto& c : cases) {
    auto staff = server.createStaff(shop.account, c.who + "@a.test", c.permissions);
    auto res = server.get("/sales/analytics/available-items", staff.access_token);
    EXPECT_EQ(res.status, c.status) << c.who;
    if (res.status == 200) {
      EXPECT_DOUBLE_EQ(res.body["summary"]["totalSalesAmount"], 18000) << c.who;
    }
  }
}

TEST(ItemSalesAnalytics, ListsEverySoldItemAndTheSummaryCountsThemAll) {
  TestServer server;
  Shop shop{server, server.signInAsOwner()};
  std::vector<json> lines;
  for (int i = 0; i < 120; ++i) {
    auto item = shop.item("Item " + std::to_string(i), {{"sellingPricePerPiece", 10}});
    lines.push_back(line(item, 1, "piece", 10));
  }
  sell(shop, lines);
  auto body = shop.get("/sales/analytics/available-items").body;
  EXPECT_EQ(body["items"].size(), 120u);
  EXPECT_EQ(body["summary"]["itemsCount"], 120);
  EXPECT_DOUBLE_EQ(body["summary"]["totalSalesAmount"], 1200);
}
