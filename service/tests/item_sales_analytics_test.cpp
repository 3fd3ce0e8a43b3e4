// Per-item sales analytics over HTTP: the period is made of Lagos days, and the
// tailoring workspace's analytics page may read it too.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "domain/sales_calendar.hpp"
#include "sales_fixture.hpp"
#include "support/raw_connection.hpp"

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

namespace {

// The sales a test made, kept beside the service as a model: what each period must show.
struct Ledger {
  struct Line {
    std::string name;
    double pieces, amount;
  };
  struct Sold {
    std::string id, lagos_day, branch;
    std::vector<Line> lines;
  };
  struct Period {
    std::string query, first, last, branch;  // Lagos days, both included; branch empty = all
  };

  Shop& shop;
  std::vector<Sold> sold;

  void sell_at(std::vector<json> lines, std::vector<Line> model, const std::string& at, const std::string& lagos_day,
               const std::string& branch = "") {
    json sale = sell(shop, std::move(lines), branch.empty() ? json::object() : json{{"branchId", branch}});
    EXPECT_EQ(shop.patch("/sales/" + sale["_id"].get<std::string>(), {{"createdAt", at}}).status, 200);
    sold.push_back({sale["_id"], lagos_day, branch.empty() ? shop.branch : branch, std::move(model)});
  }
  void move(std::size_t n, const std::string& at, const std::string& lagos_day) {
    EXPECT_EQ(shop.patch("/sales/" + sold[n].id, {{"createdAt", at}}).status, 200);
    sold[n].lagos_day = lagos_day;
  }
  void remove(std::size_t n) {
    EXPECT_EQ(shop.del("/sales/" + sold[n].id).status, 200);
    sold.erase(sold.begin() + static_cast<std::ptrdiff_t>(n));
  }

  // Most pieces first, then most amount, then by id.
  static std::tuple<double, double, std::string> order_key(const json& row) {
    return {-row["quantitySold"].get<double>(), -row["sumAmount"].get<double>(), row["_id"].get<std::string>()};
  }

  // Each period's rows, their order (most pieces, then most amount, then id) and its summary
  // against a recount of the model.
  void expect_recount(const std::vector<Period>& periods, const std::string& after) {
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
      double pieces = 0, amount = 0;
      const json* previous = nullptr;
      for (const auto& row : items) {
        const auto& w = want[row["name"].get<std::string>()];
        EXPECT_DOUBLE_EQ(row["quantitySold"], w.first) << after << " " << p.query << " " << row.dump();
        EXPECT_DOUBLE_EQ(row["sumAmount"], w.second) << after << " " << p.query << " " << row.dump();
        if (previous) {
          EXPECT_LT(order_key(*previous), order_key(row)) << after << " " << p.query << ": best sellers first";
        }
        previous = &row;
        pieces += w.first;
        amount += w.second;
      }
      EXPECT_EQ(res.body["summary"]["itemsCount"], want.size()) << after << " " << p.query;
      EXPECT_DOUBLE_EQ(res.body["summary"]["totalQuantitySold"], pieces) << after << " " << p.query;
      EXPECT_DOUBLE_EQ(res.body["summary"]["totalSalesAmount"], amount) << after << " " << p.query;
    }
  }
};

std::string make_branch(Shop& shop, const std::string& name) {
  auto res = shop.post("/branches", {{"branchName", name}, {"location", "Yaba"}});
  EXPECT_EQ(res.status, 201) << res.raw;
  return data_of(res.body)["_id"];
}

}  // namespace

// The figures of a period come from kept quarterly, monthly and daily totals; after every kind of write
// they must equal a recount of the sales for whole months, parts of months, open ends, a year's
// turn and one branch.
TEST(ItemSalesAnalytics, FiguresEqualARecountAfterEveryWrite) {
  TestServer server;
  Shop shop{server, server.signInAsOwner()};
  const std::string annex_id = make_branch(shop, "Annex");
  json soap = shop.item("Soap", {{"quantityInPiece", 500}});
  json rice = carton_item(shop, "Rice");
  Ledger book{shop, {}};

  const std::vector<Ledger::Period> periods = {
      {"", "0000-00-00", "9999-99-99", ""},
      {"startDate=2025-02-01&endDate=2025-02-28", "2025-02-01", "2025-02-28", ""},
      {"startDate=2025-01-20&endDate=2025-03-10", "2025-01-20", "2025-03-10", ""},
      {"startDate=2025-02-10&endDate=2025-02-20", "2025-02-10", "2025-02-20", ""},
      {"startDate=2025-01-01&endDate=2025-02-28", "2025-01-01", "2025-02-28", ""},
      {"startDate=2024-12-15&endDate=2025-01-31", "2024-12-15", "2025-01-31", ""},
      {"startDate=2025-03-01", "2025-03-01", "9999-99-99", ""},
      {"endDate=2025-02-14", "0000-00-00", "2025-02-14", ""},
      {"startDate=2025-01-01&endDate=2025-03-31&branchId=" + annex_id, "2025-01-01", "2025-03-31", annex_id},
      // Days, a month, a quarter, a month and days; quarters on both sides of a year's turn; a
      // quarter with an open start.
      {"startDate=2024-11-15&endDate=2025-04-10", "2024-11-15", "2025-04-10", ""},
      {"startDate=2024-10-01&endDate=2025-03-31", "2024-10-01", "2025-03-31", ""},
      {"endDate=2025-03-31", "0000-00-00", "2025-03-31", ""},
  };

  book.sell_at({line(soap, 4, "piece", 100)}, {{"Soap", 4, 400}}, "2024-12-31T22:59:00Z", "2024-12-31");
  book.sell_at({line(rice, 1, "carton", 6000), line(soap, 2, "piece", 100), line(rice, 1, "piece", 300)},
               {{"Rice", 24, 6000}, {"Soap", 2, 200}, {"Rice", 1, 300}}, "2025-01-31T23:30:00Z", "2025-02-01");
  book.sell_at({line(soap, 1, "piece", 100)}, {{"Soap", 1, 100}}, "2025-02-14T12:00:00Z", "2025-02-14");
  book.sell_at({line(soap, 7, "piece", 100)}, {{"Soap", 7, 700}}, "2025-02-28T22:30:00Z", "2025-02-28", annex_id);
  book.sell_at({line(rice, 3, "piece", 300)}, {{"Rice", 3, 900}}, "2025-03-05T09:00:00Z", "2025-03-05", annex_id);
  book.expect_recount(periods, "after selling");

  book.move(1, "2025-03-01T10:00:00Z", "2025-03-01");  // to another month
  book.move(2, "2025-02-15T12:00:00Z", "2025-02-15");  // within its month
  book.move(0, "2025-01-01T00:30:00Z", "2025-01-01");  // to the next year
  book.expect_recount(periods, "after moving");

  book.remove(1);
  book.expect_recount(periods, "after deleting the sale with two rice lines");
  while (!book.sold.empty()) book.remove(book.sold.size() - 1);
  book.expect_recount(periods, "after deleting every sale");
}

// Many items, each sold on some days of some months in one branch or both: every item's rows
// must be added to that item alone, whichever days, months and branches hold them, and an item
// whose every sale in the period was deleted leaves the list.
TEST(ItemSalesAnalytics, ItemsSoldInSomeMonthsOnlyEqualARecount) {
  TestServer server;
  Shop shop{server, server.signInAsOwner()};
  const std::string annex_id = make_branch(shop, "Annex");
  std::vector<json> items;
  for (const char* name : {"Garri", "Beans", "Palm Oil", "Semovita", "Indomie", "Milo", "Peak Milk"})
    items.push_back(shop.item(name, {{"quantityInPiece", 1000}, {"sellingPricePerPiece", 50}}));
  Ledger book{shop, {}};

  // Lagos noon of each day; which items a sale holds, how many and in which branch varies by day.
  const std::vector<std::string> days = {"2024-12-20", "2024-12-31", "2025-01-01", "2025-01-16", "2025-01-17",
                                         "2025-01-31", "2025-02-01", "2025-02-14", "2025-02-15", "2025-02-28",
                                         "2025-03-01", "2025-03-18", "2025-04-02"};
  for (std::size_t d = 0; d < days.size(); ++d) {
    std::vector<json> lines;
    std::vector<Ledger::Line> model;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if ((d * 5 + i * 3) % 7 >= 3) continue;
      const double pieces = static_cast<double>(1 + (d + i) % 4);
      lines.push_back(line(items[i], pieces, "piece", 50));
      model.push_back({items[i]["name"], pieces, pieces * 50});
    }
    if (lines.empty()) continue;
    book.sell_at(std::move(lines), std::move(model), days[d] + "T11:00:00Z", days[d], d % 3 == 1 ? annex_id : "");
  }
  // One item sold only in January, on both sides of a 30-day window's first day (Lagos midnight
  // is 23:00 UTC the day before).
  json zobo = shop.item("Zobo", {{"quantityInPiece", 100}, {"sellingPricePerPiece", 70}});
  book.sell_at({line(zobo, 2, "piece", 70)}, {{"Zobo", 2, 140}}, "2025-01-16T22:59:00Z", "2025-01-16");
  book.sell_at({line(zobo, 3, "piece", 70)}, {{"Zobo", 3, 210}}, "2025-01-16T23:00:00Z", "2025-01-17", annex_id);

  const std::vector<Ledger::Period> periods = {
      {"", "0000-00-00", "9999-99-99", ""},
      {"startDate=2025-01-17&endDate=2025-02-15", "2025-01-17", "2025-02-15", ""},  // 30 days, no whole month
      {"startDate=2025-01-16&endDate=2025-02-14", "2025-01-16", "2025-02-14", ""},
      {"startDate=2024-12-31&endDate=2025-03-01", "2024-12-31", "2025-03-01", ""},  // a day either side
      {"startDate=2025-01-01&endDate=2025-03-31", "2025-01-01", "2025-03-31", ""},  // whole months only
      {"startDate=2024-12-21&endDate=2025-04-01", "2024-12-21", "2025-04-01", ""},
      {"startDate=2025-01-17&endDate=2025-03-18&branchId=" + annex_id, "2025-01-17", "2025-03-18", annex_id},
      {"startDate=2025-01-01&endDate=2025-02-28&branchId=" + shop.branch, "2025-01-01", "2025-02-28", shop.branch},
      {"startDate=2024-12-01&endDate=2025-04-30", "2024-12-01", "2025-04-30", ""},  // a month, a quarter, a month
      {"startDate=2024-10-01&endDate=2025-06-30", "2024-10-01", "2025-06-30", ""},  // three quarters
      {"startDate=2025-01-02", "2025-01-02", "9999-99-99", ""},  // days, two months, quarters open
      {"startDate=2024-12-21&endDate=2025-03-31&branchId=" + annex_id, "2024-12-21", "2025-03-31", annex_id},
  };
  book.expect_recount(periods, "after selling");

  // Emptying a month of an item leaves kept rows of zeros behind; moving a sale opens a day and a
  // month its branch never sold in.
  for (std::size_t n = book.sold.size(); n-- > 0;)
    if (book.sold[n].lagos_day.starts_with("2025-02")) book.remove(n);
  book.move(0, "2025-05-10T11:00:00Z", "2025-05-10");
  book.move(1, "2025-01-17T11:00:00Z", "2025-01-17");
  book.expect_recount(periods, "after deleting February and moving two sales");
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

// The list is written as text by hand, into buffers kept from earlier answers, and sent as it is
// written: it must read exactly as the JSON library would write the same rows, whatever the
// caller accepts (browsers offer gzip and brotli), and an error must keep its own body.
TEST(ItemSalesAnalytics, AnswersAreTheLibrarysTextSentUncompressed) {
  TestServer server;
  Shop shop{server, server.signInAsOwner()};
  auto quoted = shop.item("Agbalumo \"Special\"\tx2", {{"sellingPricePerPiece", 333.33}, {"quantityInPiece", 50}});
  auto yoruba = shop.item("áº¸Ìfá»Ì Elegusi", {{"sellingPricePerPiece", 0.1}});
  auto plain = shop.item("Sugar", {{"sellingPricePerPiece", 850}});
  sell(shop, {line(quoted, 3, "piece", 333.33), line(yoruba, 7, "piece", 0.1), line(plain, 1, "piece", 850)});
  sell(shop, {line(quoted, 1, "piece", 300)});

  struct Case {
    std::string path;
    int status;
    std::size_t rows;  // of an analytics answer
  };
  const std::string today = domain::business_date(domain::now_utc_ms());
  const std::vector<Case> cases = {
      {"/api/v1/sales/analytics/available-items", 200, 3},
      {"/api/v1/sales/analytics/available-items?startDate=2020-01-01&endDate=2020-01-31", 200, 0},
      {"/api/v1/sales/analytics/available-items?startDate=" + today + "&endDate=" + today, 200, 3},
      {"/api/v1/branches", 200, 0},
      {"/api/v1/sales/analytics/available-items?startDate=" + today + "&endDate=2020-01-01", 400, 0},
      {"/api/v1/no-such-route", 404, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto a = kudiro::test_support::exchange(
        server.port(), "GET " + c.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + shop.token() +
                           "\r\nAccept-Encoding: gzip, deflate, br, zstd\r\nConnection: close\r\n\r\n");
    ASSERT_EQ(a.status, c.status) << a.raw_body;
    EXPECT_EQ(a.count("Content-Encoding"), 0);
    EXPECT_EQ(a.count("Content-Type"), 1);
    EXPECT_EQ(a.header("Content-Length"), std::to_string(a.raw_body.size()));
    ASSERT_FALSE(a.body.is_null()) << a.raw_body;
    EXPECT_EQ(a.raw_body, a.body.dump());
    if (c.status >= 400) {
      EXPECT_EQ(a.body["statusCode"], c.status);
    } else if (a.body.contains("items")) {
      EXPECT_EQ(a.body["items"].size(), c.rows);
    }
  }
}
