// What the stock on hand cost, over HTTP: per item to the kobo, and a total that adds up.
#include <gtest/gtest.h>

#include "sales_fixture.hpp"

using namespace kudiro::stock_test;

namespace {

// Checks the stock-value analytics endpoint through a fixture that gives each test a server and a
// signed-in owner's Shop. Each item's unit cost comes from carton, pack or piece prices and is
// shown to two decimals. Each row's sum comes from the unrounded cost, and rows are ordered by
// value, dearest first. Items with no stock or negative stock are left out, and a branchId query
// narrows the rows. Only staff with view_analytics may read the figures, and each business sees
// only its own items.
class BuyingAnalytics : public ::testing::Test {
 protected:
  TestServer server;
  Shop shop{server, server.signInAsOwner()};

  // Returns the row with the given name, or a JSON null when none matches, which the caller's
  // is_object check catches.
  json row_of(const json& answer, const std::string& name) {
    for (const auto& row : answer["items"])
      if (row["name"] == name) return row;
    return nullptr;
  }
};

}  // namespace

TEST_F(BuyingAnalytics, PricesEachItemToTheKoboFromItsUnitCost) {
  auto drinks = shop.category("Drinks");
  // Malt: 3 cartons of 12 plus 5 pieces gives 41 pieces, 1200 / 12 gives 100 each, and the sum is
  // 4100.
  shop.item("Malt", {{"category", drinks},
                     {"quantityInCarton", 3},
                     {"itemsPerCarton", 12},
                     {"buyingPricePerCarton", 1200},
                     {"sellingPricePerCarton", 1500},
                     {"quantityInPiece", 5}});
  // Juice: 2 cartons of 3 gives 6 pieces at 1000 / 3, shown as 333.33. The sum is 2000, not 6 ×
  // 333.33 = 1999.98.
  shop.item("Juice", {{"quantityInCarton", 2},
                      {"itemsPerCarton", 3},
                      {"buyingPricePerCarton", 1000},
                      {"sellingPricePerCarton", 1200},
                      {"quantityInPiece", 0}});
  // Soap: 7 × 250.5 = 1753.5.
  shop.item("Soap", {{"quantityInPiece", 7}, {"buyingPricePerPiece", 250.5}});

  auto res = shop.get("/inventory/analytics/stock");
  ASSERT_EQ(res.status, 200) << res.raw;
  struct Case {
    std::string name, category;
    double quantity, price, sum;
  };
  const std::vector<Case> cases = {
      {"Malt", "Drinks", 41, 100, 4100},
      {"Juice", "", 6, 333.33, 2000},
      {"Soap", "", 7, 250.5, 1753.5},
  };
  for (const auto& c : cases) {
    json row = row_of(res.body, c.name);
    ASSERT_TRUE(row.is_object()) << c.name;
    EXPECT_EQ(row["category"], c.category) << c.name;
    EXPECT_DOUBLE_EQ(row["quantity"], c.quantity) << c.name;
    EXPECT_DOUBLE_EQ(row["buyingPrice"], c.price) << c.name;
    EXPECT_DOUBLE_EQ(row["sumBuyingPrice"], c.sum) << c.name;
  }
  // Ordered by row sum: 4100, then 2000, then 1753.5.
  EXPECT_EQ(res.body["items"][0]["name"], "Malt") << "the dearest stock first";
  EXPECT_EQ(res.body["summary"]["itemsCount"], 3);
  // 41 + 6 + 7 = 54 pieces, and 4100 + 2000 + 1753.5 = 7853.5.
  EXPECT_DOUBLE_EQ(res.body["summary"]["totalQuantity"], 54);
  EXPECT_DOUBLE_EQ(res.body["summary"]["totalBuyingValue"], 7853.5);
}

TEST_F(BuyingAnalytics, TotalIsTheSumOfTheRowsSent) {
  // Three thirds each rounded down would lose a kobo apiece against the unrounded total.
  for (const char* name : {"A", "B", "C"})
    shop.item(name, {{"quantityInPack", 1}, {"itemsPerPack", 3}, {"buyingPricePerPack", 1}, {"quantityInPiece", 0}});
  // Each row is one pack of 3 at 1, so the piece cost shows as 0.33 while the row sum is 1, and
  // the three rows add to exactly 3.
  auto body = shop.get("/inventory/analytics/stock").body;
  double sum = 0;
  for (const auto& row : body["items"]) {
    EXPECT_DOUBLE_EQ(row["buyingPrice"], 0.33);
    sum += row["sumBuyingPrice"].get<double>();
  }
  EXPECT_DOUBLE_EQ(body["summary"]["totalBuyingValue"], sum);
  EXPECT_DOUBLE_EQ(sum, 3);
}

TEST_F(BuyingAnalytics, LeavesOutEmptyStockAndFollowsTheBranch) {
  auto lekki = data_of(shop.post("/branches", {{"branchName", "Lekki"}, {"location", "Lekki"}}).body)["_id"];
  shop.item("Here", {{"quantityInPiece", 2}, {"buyingPricePerPiece", 10}});
  shop.item("There", {{"branchId", lekki}, {"quantityInPiece", 4}, {"buyingPricePerPiece", 10}});
  shop.item("None", {{"quantityInPiece", 0}, {"buyingPricePerPiece", 10}});
  // Owed starts at 1 and then sells 3, leaving -2, which must not appear as stock.
  auto owed = shop.item("Owed", {{"quantityInPiece", 1}, {"buyingPricePerPiece", 10}, {"sellingPricePerPiece", 20}});
  // A sale is never refused for stock, so counts can go below zero.
  kudiro::sales_test::sell(shop, {kudiro::sales_test::line(owed, 3, "piece", 20)});

  struct Case {
    std::string query;
    std::vector<std::string> names;
  };
  // With no query both branches show. There (4 × 10 = 40) comes before Here (2 × 10 = 20); None
  // and Owed are absent.
  const std::vector<Case> cases = {
      {"", {"There", "Here"}},
      {"?branchId=" + shop.branch, {"Here"}},
      {"?branchId=" + lekki.get<std::string>(), {"There"}},
  };
  for (const auto& c : cases) {
    auto res = shop.get("/inventory/analytics/stock" + c.query);
    ASSERT_EQ(res.status, 200) << res.raw;
    std::vector<std::string> names;
    for (const auto& row : res.body["items"]) names.push_back(row["name"]);
    EXPECT_EQ(names, c.names) << c.query;
    EXPECT_EQ(res.body["summary"]["itemsCount"], c.names.size()) << c.query;
  }
}

TEST_F(BuyingAnalytics, NeedsTheAnalyticsPermissionAndShowsOnlyTheCallersBusiness) {
  shop.item("Mine", {{"buyingPricePerPiece", 10}});
  Shop other{server, server.createBusiness("Other Shop")};
  other.item("Theirs", {{"buyingPricePerPiece", 10}});

  auto theirs = other.get("/inventory/analytics/stock").body;
  ASSERT_EQ(theirs["items"].size(), 1u);
  EXPECT_EQ(theirs["items"][0]["name"], "Theirs");

  auto stock_clerk = server.createStaff(shop.account, "stock@a.test", {{"view_inventory", true}, {"manage_inventory", true}});
  auto analyst = server.createStaff(shop.account, "analyst@a.test", {{"view_analytics", true}});
  // A clerk with full inventory rights still gets 403. view_analytics alone is enough, and it
  // shows only this business's Mine.
  EXPECT_EQ(server.get("/inventory/analytics/stock", stock_clerk.access_token).status, 403);
  auto seen = server.get("/inventory/analytics/stock", analyst.access_token);
  ASSERT_EQ(seen.status, 200);
  EXPECT_EQ(seen.body["items"][0]["name"], "Mine");
}
