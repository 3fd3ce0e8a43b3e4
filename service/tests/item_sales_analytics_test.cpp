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

// The figures of a period come from kept monthly and daily totals; after every kind of write
// they must equal a recount of the sales for whole months, parts of months, open ends, a year's
// turn and one branch.
TEST(ItemSalesAnalytics, FiguresEqualARecountAfterEveryWrite) {
  TestServer server;
  Shop shop{server, server.signInAsOwner()};
  auto annex = shop.post("/branches", {{"branchName", "Annex"}, {"location", "Yaba"}});
  ASSERT_EQ(annex.status, 201) << annex.raw;
  const std::string annex_id = data_of(annex.body)["_id"];
  json soap = shop.item("Soap", {{"quantityInPiece", 500}});
  json rice = carton_item(shop, "Rice");

  struct Line {
    std::string name;
    double pieces, amount;
  };
  struct Sold {
    std::string id, lagos_day, branch;
    std::vector<Line> lines;
  };
  std::vector<Sold> sold;
  auto sell_at = [&](std::vector<json> lines, std::vector<Line> model, const std::string& at,
                     const std::string& lagos_day, const std::string& branch = "") {
    json sale = sell(shop, std::move(lines), branch.empty() ? json::object() : json{{"branchId", branch}});
    EXPECT_EQ(shop.patch("/sales/" + sale["_id"].get<std::string>(), {{"createdAt", at}}).status, 200);
    sold.push_back({sale["_id"], lagos_day, branch.empty() ? shop.branch : branch, std::move(model)});
  };
  auto move = [&](std::size_t n, const std::string& at, const std::string& lagos_day) {
    EXPECT_EQ(shop.patch("/sales/" + sold[n].id, {{"createdAt", at}}).status, 200);
    sold[n].lagos_day = lagos_day;
  };

  struct Period {
    std::string query, first, last, branch;  // Lagos days, both included; branch empty = all
  };
  const std::vector<Period> periods = {
      {"", "0000-00-00", "9999-99-99", ""},
      {"startDate=2025-02-01&endDate=2025-02-28", "2025-02-01", "2025-02-28", ""},
      {"startDate=2025-01-20&endDate=2025-03-10", "2025-01-20", "2025-03-10", ""},
      {"startDate=2025-02-10&endDate=2025-02-20", "2025-02-10", "2025-02-20", ""},
      {"startDate=2025-01-01&endDate=2025-02-28", "2025-01-01", "2025-02-28", ""},
      {"startDate=2024-12-15&endDate=2025-01-31", "2024-12-15", "2025-01-31", ""},
      {"startDate=2025-03-01", "2025-03-01", "9999-99-99", ""},
      {"endDate=2025-02-14", "0000-00-00", "2025-02-14", ""},
      {"startDate=2025-01-01&endDate=2025-03-31&branchId=" + annex_id, "2025-01-01", "2025-03-31", annex_id},
  };
  auto check = [&](const std::string& after) {
    for (const auto& p : periods) {
      std::map<std::string, std::pair<double, double>> want;  // name -> pieces, amount
      for (const auto& s : sold) {
        if (s.lagos_day < p.first || s.lagos_day > p.last || (!p.branch.empty() && s.branch != p.branch)) continue;
        for (const auto& l : s.lines) {
          want[l.name].first += l.pieces;
          want[l.name].second += l.amount;
        }
      }
      auto res = shop.get("/sales/analytics/available-items?" + p.query);
      ASSERT_EQ(res.status, 200) << res.raw;
      const json& items = res.body["items"];
      ASSERT_EQ(items.size(), want.size()) << after << " " << p.query << " " << res.raw;
      double pieces = 0, amount = 0, previous = 1e18;
      for (const auto& row : items) {
        const auto& w = want[row["name"].get<std::string>()];
        EXPECT_DOUBLE_EQ(row["quantitySold"], w.first) << after << " " << p.query << " " << row.dump();
        EXPECT_DOUBLE_EQ(row["sumAmount"], w.second) << after << " " << p.query << " " << row.dump();
        EXPECT_LE(row["quantitySold"].get<double>(), previous) << after << " " << p.query << ": best sellers first";
        previous = row["quantitySold"];
        pieces += w.first;
        amount += w.second;
      }
      EXPECT_EQ(res.body["summary"]["itemsCount"], want.size()) << after << " " << p.query;
      EXPECT_DOUBLE_EQ(res.body["summary"]["totalQuantitySold"], pieces) << after << " " << p.query;
      EXPECT_DOUBLE_EQ(res.body["summary"]["totalSalesAmount"], amount) << after << " " << p.query;
    }
  };

  sell_at({line(soap, 4, "piece", 100)}, {{"Soap", 4, 400}}, "2024-12-31T22:59:00Z", "2024-12-31");
  sell_at({line(rice, 1, "carton", 6000), line(soap, 2, "piece", 100), line(rice, 1, "piece", 300)},
          {{"Rice", 24, 6000}, {"Soap", 2, 200}, {"Rice", 1, 300}}, "2025-01-31T23:30:00Z", "2025-02-01");
  sell_at({line(soap, 1, "piece", 100)}, {{"Soap", 1, 100}}, "2025-02-14T12:00:00Z", "2025-02-14");
  sell_at({line(soap, 7, "piece", 100)}, {{"Soap", 7, 700}}, "2025-02-28T22:30:00Z", "2025-02-28", annex_id);
  sell_at({line(rice, 3, "piece", 300)}, {{"Rice", 3, 900}}, "2025-03-05T09:00:00Z", "2025-03-05", annex_id);
  check("after selling");

  move(1, "2025-03-01T10:00:00Z", "2025-03-01");  // to another month
  move(2, "2025-02-15T12:00:00Z", "2025-02-15");  // within its month
  move(0, "2025-01-01T00:30:00Z", "2025-01-01");  // to the next year
  check("after moving");

  EXPECT_EQ(shop.del("/sales/" + sold[1].id).status, 200);
  sold.erase(sold.begin() + 1);
  check("after deleting the sale with two rice lines");
  while (!sold.empty()) {
    EXPECT_EQ(shop.del("/sales/" + sold.back().id).status, 200);
    sold.pop_back();
  }
  check("after deleting every sale");
}

// A renamed item sold under both names in one period shows the name it was last sold under.
TEST(ItemSalesAnalytics, ARenamedItemShowsItsLatestName) {
  TestServer server;
  Shop shop{server, server.signInAsOwner()};
  json item = shop.item("Zobo Drink", {{"quantityInPiece", 50}});
  const std::string id = item["_id"];
  json old_sale = sell(shop, {line(item, 2, "piece", 100)});
  ASSERT_EQ(shop.patch("/sales/" + old_sale["_id"].get<std::string>(), {{"createdAt", "2025-01-10T12:00:00Z"}}).status,
            200);
  ASSERT_EQ(shop.patch("/inventory/" + id, {{"name", "Adun Zobo"}}).status, 200);
  json new_sale = sell(shop, {line(item, 3, "piece", 100)});
  ASSERT_EQ(shop.patch("/sales/" + new_sale["_id"].get<std::string>(), {{"createdAt", "2025-03-20T12:00:00Z"}}).status,
            200);

  for (const std::string query : {"", "?startDate=2025-01-01&endDate=2025-03-31", "?startDate=2025-01-05&endDate=2025-03-25"}) {
    auto body = shop.get("/sales/analytics/available-items" + query).body;
    ASSERT_EQ(body["items"].size(), 1u) << query;
    EXPECT_EQ(body["items"][0]["name"], "Adun Zobo") << query;
    EXPECT_DOUBLE_EQ(body["items"][0]["quantitySold"], 5) << query;
  }
}
