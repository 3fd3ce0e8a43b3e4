// Stock adjustments over HTTP with their log, and the stock a sale takes through the storage
// functions the sales module calls.
#include <gtest/gtest.h>

#include "stock_fixture.hpp"
#include "storage/database.hpp"
#include "storage/sales_stock.hpp"

using namespace kudiro::stock_test;

namespace {

// Gives each test its own server and a signed-in shop. server is declared before shop because
// members initialise in declaration order and shop's constructor uses the server.
class StockAdjustment : public ::testing::Test {
 protected:
  TestServer server;
  Shop shop{server, server.signInAsOwner()};

  // 2 cartons of 12 and 6 loose pieces: 30 pieces.
  json carton_item(const std::string& name) {
    // The buying prices set here are what sales are costed at: 1200 a carton and 110 a piece.
    return shop.item(name, {{"quantityInCarton", 2}, {"itemsPerCarton", 12}, {"quantityInPiece", 6},
                            {"buyingPricePerCarton", 1200}, {"buyingPricePerPiece", 110}, {"sellingPricePerPiece", 150}});
  }
};

}  // namespace

// Every case starts from a fresh 30-piece item, so previousQuantity is 30 each time.
TEST_F(StockAdjustment, AppliesEachTypeAndKeepsTheUnitsInStep) {
  struct Case {
    const char* type;
    double quantity;
    double total, cartons, pieces;
  };
  // Increase 12 gives 42, with the 12 added as loose pieces (6 + 12 = 18). Decrease 10 needs more
  // than the 6 loose pieces, so one carton is opened: 12 + 6 - 10 leaves 8 pieces and 1 carton.
  // Reset 7 opens both cartons and leaves 7 loose pieces.
  const Case cases[] = {
      {"increase", 12, 42, 2, 18},
      {"decrease", 4, 26, 2, 2},
      {"decrease", 10, 20, 1, 8},  // opens a carton
      {"decrease", 50, 0, 0, 0},   // stops at zero
      {"reset", 7, 7, 0, 7},
      {"reset", 30, 30, 2, 6},  // the same total leaves the units as they were
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case uses its own item so that one case's stock does not carry into the next.
    auto item = carton_item("Item " + std::to_string(n++));
    const std::string path = "/inventory/" + item["_id"].get<std::string>();
    auto res = shop.post(path + "/adjust-stock", {{"adjustmentType", c.type}, {"quantity", c.quantity}, {"reason", "Count"}});
    ASSERT_EQ(res.status, 201) << res.raw;
    EXPECT_EQ(res.body["previousQuantity"], 30);
    EXPECT_EQ(res.body["updatedQuantity"], c.total) << c.type << " " << c.quantity;
    auto stored = shop.get(path).body;
    EXPECT_EQ(stored["totalQuantity"], c.total) << c.type << " " << c.quantity;
    EXPECT_EQ(stored["quantityInCarton"], c.cartons) << c.type << " " << c.quantity;
    EXPECT_EQ(stored["quantityInPiece"], c.pieces) << c.type << " " << c.quantity;
  }
}

TEST_F(StockAdjustment, EveryAdjustmentIsLoggedNewestFirstWithWhoAndWhy) {
  auto item = carton_item("Peak Milk");
  const std::string path = "/inventory/" + item["_id"].get<std::string>();
  ASSERT_EQ(shop.post(path + "/adjust-stock", {{"adjustmentType", "increase"}, {"quantity", 12},
                                               {"reason", "New stock received"}, {"notes", "Invoice 4411"}}).status, 201);
  ASSERT_EQ(shop.post(path + "/adjust-stock",
                      {{"adjustmentType", "decrease"}, {"quantity", 5}, {"reason", "Damaged/Expired goods"}, {"notes", ""}})
                .status,
            201);
  ASSERT_EQ(shop.post(path + "/adjust-stock", {{"adjustmentType", "reset"}, {"quantity", 40}, {"reason", "Count"}}).status,
            201);

  // The three adjustments take the stock from 30 to 42, then 37, then reset it to 40. The history
  // lists them newest first.
  auto history = data_of(shop.get(path + "/history").body);
  ASSERT_EQ(history.size(), 3u) << history.dump();
  EXPECT_EQ(history[0]["adjustmentType"], "reset");
  EXPECT_EQ(history[0]["previousQuantity"], 37);
  EXPECT_EQ(history[0]["updatedQuantity"], 40);
  EXPECT_EQ(history[1]["adjustmentType"], "decrease");
  EXPECT_FALSE(history[1].contains("notes")) << "empty notes are not kept";
  EXPECT_EQ(history[2]["reason"], "New stock received");
  EXPECT_EQ(history[2]["notes"], "Invoice 4411");
  EXPECT_EQ(history[2]["previousQuantity"], 30);
  EXPECT_EQ(history[2]["updatedQuantity"], 42);
  EXPECT_TRUE(history[2]["updatedBy"]["name"].is_string());
  EXPECT_FALSE(history[2]["updatedBy"]["name"].get<std::string>().empty());
  EXPECT_TRUE(history[2]["createdAt"].is_string());

  // The reset from 37 to 40 counts as an increase of 3, so totalIncreased is 12 + 3.
  // totalDecreased is the 5 removed.
  auto stats = data_of(shop.get(path + "/details").body)["stats"];
  EXPECT_EQ(stats, json({{"totalAdjustments", 3}, {"totalIncreased", 12 + 3}, {"totalDecreased", 5}}));

  auto other = carton_item("Other");
  // History is kept per item, so a new item has none.
  EXPECT_EQ(data_of(shop.get("/inventory/" + other["_id"].get<std::string>() + "/history").body).size(), 0u);
}

TEST_F(StockAdjustment, RefusesIncompleteRequests) {
  auto item = carton_item("Rice");
  const std::string path = "/inventory/" + item["_id"].get<std::string>() + "/adjust-stock";
  // The bodies lack a reason, give a blank reason, name an unknown type, give a negative quantity,
  // or give a reset with no quantity.
  const json cases[] = {
      {{"adjustmentType", "increase"}, {"quantity", 5}},
      {{"adjustmentType", "increase"}, {"quantity", 5}, {"reason", "  "}},
      {{"adjustmentType", "add"}, {"quantity", 5}, {"reason", "x"}},
      {{"adjustmentType", "decrease"}, {"quantity", -1}, {"reason", "x"}},
      {{"adjustmentType", "reset"}, {"reason", "x"}},
  };
  for (const auto& body : cases) EXPECT_EQ(shop.post(path, body).status, 400) << body.dump();
  // Refused requests leave both the stock and the log untouched.
  EXPECT_EQ(shop.get("/inventory/" + item["_id"].get<std::string>()).body["totalQuantity"], 30);
  EXPECT_EQ(data_of(shop.get("/inventory/" + item["_id"].get<std::string>() + "/history").body).size(), 0u);
  // An id that names no item gives 404 rather than 400.
  EXPECT_EQ(shop.post("/inventory/000000000000000000000000/adjust-stock",
                      {{"adjustmentType", "increase"}, {"quantity", 1}, {"reason", "x"}})
                .status,
            404);
}

TEST_F(StockAdjustment, ASaleTakesItsUnitsAndADeletedSaleGivesThemBack) {
  auto item = carton_item("Malt");
  const std::string id = item["_id"].get<std::string>();
  // Opens the server's own database file so the storage functions can be called directly, as the
  // sales module calls them.
  kudiro::storage::Database db(server.data_dir() / "kudiro.sqlite3");

  // Taking one carton removes 12 of the 30 pieces and costs 1200 at the carton price. That leaves
  // 1 carton and 18 in total.
  auto taken = kudiro::storage::take_stock_for_sale(db, shop.account.business_id, id, "carton", 1);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->name, "Malt");
  EXPECT_DOUBLE_EQ(taken->pieces, 12);
  EXPECT_DOUBLE_EQ(taken->cost, 1200);
  auto after = shop.get("/inventory/" + id).body;
  EXPECT_EQ(after["quantityInCarton"], 1);
  EXPECT_EQ(after["totalQuantity"], 18);

  // Twenty pieces cost 20 × 110. Only 6 loose pieces exist, so loose goes to -14 and the total to
  // 12 - 14 = -2; no carton is opened.
  taken = kudiro::storage::take_stock_for_sale(db, shop.account.business_id, id, "piece", 20);
  ASSERT_TRUE(taken);
  EXPECT_DOUBLE_EQ(taken->cost, 20 * 110);
  after = shop.get("/inventory/" + id).body;
  EXPECT_EQ(after["quantityInPiece"], -14) << "a sale is never refused for stock";
  EXPECT_EQ(after["totalQuantity"], -2);

  // Returning both sales puts back exactly the units they took, restoring 2 cartons and 6 pieces.
  kudiro::storage::return_stock_for_sale(db, shop.account.business_id, id, "piece", 20);
  kudiro::storage::return_stock_for_sale(db, shop.account.business_id, id, "carton", 1);
  after = shop.get("/inventory/" + id).body;
  EXPECT_EQ(after["quantityInCarton"], 2);
  EXPECT_EQ(after["quantityInPiece"], 6);
  EXPECT_EQ(after["totalQuantity"], 30);

  Shop other(server, server.createBusiness("Shop B"));
  // Both lookups find nothing: the item under another business's id, and an id that names no item.
  // Neither call changed the stock.
  EXPECT_FALSE(kudiro::storage::take_stock_for_sale(db, other.account.business_id, id, "piece", 1))
      << "another business cannot sell this item";
  EXPECT_FALSE(kudiro::storage::take_stock_for_sale(db, shop.account.business_id, "000000000000000000000000", "piece", 1));
  EXPECT_EQ(shop.get("/inventory/" + id).body["totalQuantity"], 30);
}
