// The tailoring service over HTTP: who may call what, isolation between
// businesses, validation, sales booked in the sales register with their stock,
// profit and debt, idempotent replay, whole order lists and measurement order.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "stock_fixture.hpp"

using kudiro::stock_test::data_of;
using kudiro::stock_test::Shop;
using kudiro::test_support::Account;
using kudiro::test_support::Response;
using kudiro::test_support::TestServer;
using nlohmann::json;

namespace {

// The seven order stages in the order the validation message lists them. Tests index it modulo its
// size to spread orders over the stages.
const std::vector<std::string> kStages = {"order_received", "measurement_taken", "cutting", "sewing",
                                          "finishing",      "ready_for_pickup",  "delivered"};

// Posts a fabric item (buying 3000, selling 5000 unless `extra` overrides) and returns the created
// record's data. A failed create is recorded as a test failure, but the function still returns
// what the response held.
json fabric(Shop& shop, const std::string& name, double yards, const json& extra = json::object()) {
  json body = {{"name", name}, {"category", "fabric"}, {"unit", "yard"}, {"quantity", yards},
               {"buyingPrice", 3000}, {"sellingPrice", 5000}};
  body.update(extra);
  auto res = shop.post("/fashion/inventory", body);
  EXPECT_EQ(res.status, 201) << res.raw;
  return data_of(res.body);
}

// The buyingPrice of 1 and the amount and profit of 999999 are figures the sale test expects the
// service to ignore. It works a line's total out from quantity and sellingPrice, and its profit
// from the stored item's buying price.
json sale_line(const json& item, double quantity, double price) {
  return {{"inventoryId", item["_id"]}, {"name", item["name"]}, {"category", "fabric"}, {"quantity", quantity},
          {"unit", "yard"}, {"buyingPrice", 1}, {"sellingPrice", price}, {"discount", 0},
          {"amount", 999999}, {"profit", 999999}};
}

// totalAmount and totalProfit of 1 are likewise replaced by the service's own sums.
json sale_body(std::vector<json> lines, const std::string& method = "cash") {
  return {{"items", lines}, {"totalAmount", 1}, {"totalProfit", 1}, {"totalDiscount", 0}, {"paymentMethod", method}};
}

double stock_of(Shop& shop, const json& item) {
  auto res = shop.get("/fashion/inventory/" + item["_id"].get<std::string>());
  EXPECT_EQ(res.status, 200) << res.raw;
  return data_of(res.body)["quantity"].get<double>();
}

json customer(Shop& shop, const std::string& name, const std::string& phone) {
  auto res = shop.post("/customers", {{"name", name}, {"phone", phone}});
  EXPECT_EQ(res.status, 201) << res.raw;
  return data_of(res.body);
}

json order(Shop& shop, const json& body) {
  auto res = shop.post("/fashion/orders", body);
  EXPECT_EQ(res.status, 201) << res.raw;
  return data_of(res.body);
}

// Collects the message array into a set, so the order of problems does not matter. Duplicates
// collapse, so callers also compare the array's size.
std::set<std::string> problems_of(const Response& res) {
  std::set<std::string> list;
  if (res.body.contains("message") && res.body["message"].is_array())
    for (const auto& m : res.body["message"]) list.insert(m.get<std::string>());
  return list;
}

// Reads keys in document order. Plain nlohmann::json keeps object keys sorted, which would hide
// the order they were sent in.
std::vector<std::string> names_in_order(const nlohmann::ordered_json& values) {
  std::vector<std::string> names;
  for (const auto& [name, value] : values.items()) names.push_back(name);
  return names;
}

}  // namespace

// For each endpoint, a staff member with an unrelated permission gets 403. Then, for each listed
// key, a new staff member holding only that key must get a 2xx answer.
TEST(FashionHttp, EveryEndpointAsksForItsPermission) {
  TestServer server;
  Shop owner(server, server.createBusiness("Ada Tailors", "FASHION"));
  json item = fabric(owner, "Ankara", 10);
  json client = customer(owner, "Aisha", "0803");
  json job = order(owner, {{"customerName", "Walk-in"}, {"totalAmount", 1000}});
  std::string item_path = "/fashion/inventory/" + item["_id"].get<std::string>();
  std::string client_id = client["_id"];
  json measure = {{"customerId", client_id}, {"values", {{"chest", 40}}}};

  struct Case {
    std::string method, path;
    json body;
    std::vector<std::string> keys;  // any one of them lets the call through
  };
  // DELETE of the item is last because the earlier cases still use item_path; each accepted case
  // also writes or reads real records.
  std::vector<Case> cases = {
      {"GET", "/fashion/inventory", nullptr, {"view_inventory", "create_sales"}},
      {"POST", "/fashion/inventory", {{"name", "Lace"}, {"category", "fabric"}}, {"manage_inventory"}},
      {"PATCH", item_path, {{"sellingPrice", 5100}}, {"manage_inventory"}},
      {"POST", "/fashion/sales", sale_body({sale_line(item, 1, 5000)}), {"create_sales"}},
      {"GET", "/fashion/sales", nullptr, {"view_sales_history"}},
      {"GET", "/fashion/orders", nullptr, {"manage_fashion_orders"}},
      {"POST", "/fashion/orders", {{"customerName", "Bola"}, {"totalAmount", 10}}, {"manage_fashion_orders"}},
      {"PATCH", "/fashion/orders/" + job["_id"].get<std::string>() + "/status", {{"status", "sewing"}},
       {"manage_fashion_orders"}},
      {"GET", "/fashion/customers", nullptr, {"view_fashion_customers", "view_fashion_measurements"}},
      {"GET", "/fashion/measurements/customer/" + client_id, nullptr,
       {"view_fashion_customers", "view_fashion_measurements"}},
      {"POST", "/fashion/measurements", measure, {"manage_fashion_orders"}},
      {"GET", "/fashion/analytics", nullptr, {"view_fashion_analytics"}},
      {"GET", "/fashion/designs", nullptr, {"manage_fashion_designs", "view_catalog"}},
      {"DELETE", item_path, nullptr, {"manage_inventory"}},
  };
  // view_customers is a permission that none of these fashion endpoints accept.
  auto nobody = server.createStaff(owner.account, "nobody@tailors.test", {{"view_customers", true}});
  int n = 0;
  for (const auto& c : cases) {
    std::optional<json> body = c.body.is_null() ? std::nullopt : std::optional<json>(c.body);
    auto refused = server.request(c.method, c.path, body, nobody.access_token);
    EXPECT_EQ(refused.status, 403) << c.method << " " << c.path << " " << refused.raw;
    for (const auto& key : c.keys) {
      // Each key gets its own staff account, with numbered emails (s1, s2, …) so that no two
      // collide.
      auto staff = server.createStaff(owner.account, "s" + std::to_string(++n) + "@tailors.test", {{key, true}});
      auto let = server.request(c.method, c.path, body, staff.access_token);
      // 200 to 299 is accepted because creates answer 201 and reads 200.
      EXPECT_GE(let.status, 200) << c.method << " " << c.path << " with " << key << " " << let.raw;
      EXPECT_LT(let.status, 300) << c.method << " " << c.path << " with " << key << " " << let.raw;
    }
  }
}

// Every record of house A is invisible to house B: paths answer 404 and lists come back empty.
TEST(FashionHttp, AnotherBusinessRecordsAreNotFound) {
  TestServer server;
  Shop a(server, server.createBusiness("House A", "FASHION"));
  Shop b(server, server.createBusiness("House B", "FASHION"));
  json item = fabric(a, "Aso Oke", 4, {{"sku", "ASO-1"}});
  json client = customer(a, "Aisha", "0803");
  json job = order(a, {{"customerId", client["_id"]}, {"totalAmount", 5000}});
  ASSERT_EQ(a.post("/catalog", {{"name", "Agbada, three piece"}, {"price", 85000}}).status, 201);
  std::string item_path = "/fashion/inventory/" + item["_id"].get<std::string>();
  std::string client_id = client["_id"];

  EXPECT_EQ(b.get(item_path).status, 404);
  EXPECT_EQ(b.patch(item_path, {{"sellingPrice", 1}}).status, 404);
  EXPECT_EQ(b.del(item_path).status, 404);
  EXPECT_EQ(b.patch("/fashion/orders/" + job["_id"].get<std::string>() + "/status", {{"status", "sewing"}}).status, 404);
  EXPECT_EQ(b.get("/fashion/measurements/customer/" + client_id).status, 404);
  EXPECT_EQ(b.post("/fashion/measurements", {{"customerId", client_id}, {"values", {{"chest", 40}}}}).status, 404);
  // Using A's customer in B's order body is a validation error (400), not a 404.
  auto refused = b.post("/fashion/orders", {{"customerId", client_id}, {"totalAmount", 1}});
  EXPECT_EQ(refused.status, 400) << refused.raw;
  EXPECT_TRUE(data_of(b.get("/fashion/inventory").body).empty());
  EXPECT_TRUE(data_of(b.get("/fashion/orders").body).empty());
  EXPECT_TRUE(data_of(b.get("/fashion/customers").body).empty());
  EXPECT_TRUE(data_of(b.get("/fashion/designs").body).empty());
  EXPECT_EQ(data_of(a.get("/fashion/designs").body).size(), 1u);
  // The same SKU is free in another business.
  fabric(b, "Aso Oke", 1, {{"sku", "ASO-1"}});
  // A sale of another business's item takes none of its stock.
  auto sold = b.post("/fashion/sales", sale_body({sale_line(item, 1, 100)}));
  // The sale is booked for B, yet A's stock stays at 4.
  EXPECT_EQ(sold.status, 201) << sold.raw;
  EXPECT_DOUBLE_EQ(stock_of(a, item), 4);
}

// Each bad body must report all of its problems in one 400 answer. Afterwards nothing may have
// been written, including to the general sales register.
TEST(FashionHttp, BadInputListsEveryProblemAndWritesNothing) {
  TestServer server;
  Shop shop(server, server.createBusiness("House", "FASHION"));
  struct Case {
    std::string path;
    json body;
    std::set<std::string> problems;
  };
  // The sales cases separate type errors from range errors. A quantity of "2" as a string reports
  // "must be a number", while 0 reports "above 0". An order with neither customerId nor
  // customerName reports that either one is required.
  std::vector<Case> cases = {
      {"/fashion/inventory",
       {{"category", "hats"}, {"sellingPrice", -1}, {"buyingPrice", "x"}, {"status", "gone"}},
       {"name is required", "category must be one of fabric, ready-wear, caps, shoes, perfumes, accessories, materials, other",
        "sellingPrice must not be less than 0", "buyingPrice must be a number", "status must be one of active, inactive"}},
      {"/fashion/orders",
       {{"totalAmount", -5}, {"status", "lost"}, {"dueDate", "tomorrow"}},
       {"totalAmount must not be less than 0",
        "status must be one of order_received, measurement_taken, cutting, sewing, finishing, ready_for_pickup, delivered",
        "dueDate must be a date written YYYY-MM-DD", "customerId or customerName is required"}},
      {"/fashion/sales",
       {{"items", {{{"inventoryId", ""}, {"quantity", 0}, {"sellingPrice", -3}}}}, {"paymentMethod", "bank"}},
       {"items[0].inventoryId must be an item id of at most 100 characters", "items[0].quantity must be a number above 0",
        "items[0].sellingPrice must be a number of 0 or more", "paymentMethod must be one of cash, transfer, card, debt"}},
      {"/fashion/sales",
       {{"items", {{{"inventoryId", 42}, {"quantity", "2"}, {"sellingPrice", 100}, {"discount", "none"}}}},
        {"paymentMethod", "cash"}},
       {"items[0].inventoryId must be an item id of at most 100 characters", "items[0].quantity must be a number",
        "items[0].discount must be a number"}},
      {"/fashion/sales", {{"items", json::array()}, {"paymentMethod", "cash"}}, {"items must contain at least one line"}},
      {"/fashion/measurements",
       {{"values", {{"chest", 0}, {"waist", "32"}}}},
       {"customerId is required", "values.chest must be a number of inches above 0",
        "values.waist must be a number of inches above 0"}},
  };
  for (const auto& c : cases) {
    auto res = shop.post(c.path, c.body);
    EXPECT_EQ(res.status, 400) << c.path << " " << res.raw;
    EXPECT_EQ(problems_of(res), c.problems) << c.path << " " << res.raw;
    // Comparing sizes catches a problem listed twice, which the set would hide.
    EXPECT_EQ(res.body["message"].size(), c.problems.size()) << "each problem once: " << res.raw;
  }
  EXPECT_TRUE(data_of(shop.get("/fashion/inventory").body).empty());
  EXPECT_TRUE(data_of(shop.get("/fashion/orders").body).empty());
  EXPECT_TRUE(data_of(shop.get("/sales").body).empty());

  // A duplicate SKU is refused with 409 on create, and a duplicate barcode with 409 on edit. Only
  // the two accepted items remain.
  fabric(shop, "Lace", 3, {{"sku", "L-1"}, {"barcode", "2000000000015"}});
  EXPECT_EQ(shop.post("/fashion/inventory", {{"name", "Copy"}, {"category", "fabric"}, {"sku", "L-1"}}).status, 409);
  json other = fabric(shop, "Voile", 3);
  auto taken = shop.patch("/fashion/inventory/" + other["_id"].get<std::string>(), {{"barcode", "2000000000015"}});
  EXPECT_EQ(taken.status, 409) << taken.raw;
  EXPECT_EQ(data_of(shop.get("/fashion/inventory").body).size(), 2u);
}

TEST(FashionHttp, InventoryListsBySearchCategoryAndStatus) {
  TestServer server;
  Shop shop(server, server.createBusiness("House", "FASHION"));
  fabric(shop, "Ankara Blue", 10, {{"sku", "ANK-7"}});
  fabric(shop, "Lace White", 2, {{"barcode", "2000000000022"}, {"status", "inactive"}});
  shop.post("/fashion/inventory", {{"name", "Fila Cap"}, {"category", "caps"}, {"quantity", 3}});
  auto names = [&](const std::string& query) {
    std::vector<std::string> list;
    for (const auto& i : data_of(shop.get("/fashion/inventory" + query).body)) list.push_back(i["name"]);
    return list;
  };
  // The list is sorted by name (Ankara, Fila, Lace), not by insertion order (Ankara, Lace, Fila).
  EXPECT_EQ(names(""), (std::vector<std::string>{"Ankara Blue", "Fila Cap", "Lace White"}));
  EXPECT_EQ(names("?status=active"), (std::vector<std::string>{"Ankara Blue", "Fila Cap"}));
  // An empty status= applies no status filter, so the inactive Lace White appears.
  EXPECT_EQ(names("?status=&category=fabric"), (std::vector<std::string>{"Ankara Blue", "Lace White"}));
  // Search matches the SKU regardless of case ("ank-" finds ANK-7) and part of a barcode.
  EXPECT_EQ(names("?search=ank-"), (std::vector<std::string>{"Ankara Blue"}));
  EXPECT_EQ(names("?search=00000000022"), (std::vector<std::string>{"Lace White"}));
  EXPECT_EQ(names("?page=1&limit=2").size(), 2u);
  // An unknown category in the query is refused with 400.
  EXPECT_EQ(shop.get("/fashion/inventory?category=hats").status, 400);
}

TEST(FashionHttp, ASaleIsBookedInTheRegisterWithStockAndProfitWorkedOutByTheService) {
  TestServer server;
  Shop shop(server, server.createBusiness("House", "FASHION"));
  json aso = fabric(shop, "Aso Oke", 2.6);
  json lace = fabric(shop, "Lace", 1, {{"buyingPrice", 8000}});
  // Quantities need not be quarter steps (the till caps a line at 2.6 yards), and
  // a sale beyond the stock is booked all the same: it happened.
  auto res = shop.post("/fashion/sales", sale_body({sale_line(aso, 2.6, 4500), sale_line(lace, 1.5, 10000)}, "transfer"));
  ASSERT_EQ(res.status, 201) << res.raw;
  json sale = res.body;
  // Totals are 2.6 × 4500 = 11700 and 1.5 × 10000 = 15000, which give 26700. Profits are 11700 −
  // 2.6 × 3000 = 3900 and 15000 − 1.5 × 8000 = 3000, which give 6900.
  EXPECT_DOUBLE_EQ(sale["totalAmount"], 11700 + 15000);
  EXPECT_DOUBLE_EQ(sale["totalProfit"], (11700 - 2.6 * 3000) + (15000 - 1.5 * 8000));
  EXPECT_DOUBLE_EQ(sale["items"][0]["total"], 11700);
  EXPECT_DOUBLE_EQ(sale["items"][0]["profit"], 3900);
  // packageType comes from the yard unit.
  EXPECT_EQ(sale["items"][0]["packageType"], "yard");
  EXPECT_EQ(sale["paymentMethod"], "transfer");
  // A transfer sale is paid in full, so amountPaid equals the total.
  EXPECT_DOUBLE_EQ(sale["amountPaid"], 26700);
  // A sale with no customer is booked as "Walk-in Customer".
  EXPECT_EQ(sale["customerName"], "Walk-in Customer");
  EXPECT_FALSE(sale["invoiceNo"].get<std::string>().empty());
  EXPECT_NEAR(stock_of(shop, aso), 0, 1e-9);
  // Lace stock goes from 1 to 1 − 1.5 = −0.5, so the sale beyond stock is kept as negative stock.
  EXPECT_DOUBLE_EQ(stock_of(shop, lace), -0.5);

  // The fashion sale appears in the general /sales register under the same id.
  auto history = shop.get("/sales");
  ASSERT_EQ(history.status, 200);
  ASSERT_EQ(history.body["data"].size(), 1u);
  EXPECT_EQ(history.body["data"][0]["_id"], sale["_id"]);
  auto tailoring = shop.get("/fashion/sales?page=1");
  EXPECT_EQ(tailoring.body["meta"]["total"], 1);
  // The analytics repeat the sale's revenue and profit. Lace ranks as top item with 15000 of
  // revenue against 11700, although fewer yards of it were sold.
  auto analytics = data_of(shop.get("/fashion/analytics").body);
  EXPECT_DOUBLE_EQ(analytics["totalRevenue"], 26700);
  EXPECT_DOUBLE_EQ(analytics["totalProfit"], 6900);
  EXPECT_EQ(analytics["salesCount"], 1);
  EXPECT_EQ(analytics["byCategory"][0]["category"], "fabric");
  EXPECT_EQ(analytics["topItems"][0]["name"], "Lace");

  // An item deleted before a queued sale reaches the service: its line is kept without stock.
  json gone = fabric(shop, "Chiffon", 5);
  shop.del("/fashion/inventory/" + gone["_id"].get<std::string>());
  // The deleted item's line is still booked: 2 × 2000 = 4000.
  auto late = shop.post("/fashion/sales", sale_body({sale_line(gone, 2, 2000)}));
  ASSERT_EQ(late.status, 201) << late.raw;
  EXPECT_DOUBLE_EQ(late.body["totalAmount"], 4000);
  EXPECT_EQ(late.body["items"][0]["packageType"], "yard");
}

TEST(FashionHttp, ADebtSaleOwesItAllAndDeletingItGivesBackStockAndDebt) {
  TestServer server;
  Shop shop(server, server.createBusiness("House", "FASHION"));
  json aso = fabric(shop, "Aso Oke", 10);
  // A debt sale of 3 × 5000 pays nothing and leaves a balance of 15000. It opens one RECEIVABLE
  // debt for the walk-in customer and takes stock from 10 to 7.
  auto res = shop.post("/fashion/sales", sale_body({sale_line(aso, 3, 5000)}, "debt"));
  ASSERT_EQ(res.status, 201) << res.raw;
  json sale = res.body;
  EXPECT_DOUBLE_EQ(sale["amountPaid"], 0);
  EXPECT_DOUBLE_EQ(sale["balanceAmount"], 15000);
  auto debts = shop.get("/debts?saleId=" + sale["_id"].get<std::string>());
  ASSERT_EQ(debts.body["data"].size(), 1u) << debts.raw;
  EXPECT_EQ(debts.body["data"][0]["type"], "RECEIVABLE");
  EXPECT_EQ(debts.body["data"][0]["partyName"], "Walk-in Customer");
  EXPECT_DOUBLE_EQ(debts.body["data"][0]["remainingAmount"], 15000);
  EXPECT_DOUBLE_EQ(stock_of(shop, aso), 7);

  // Deleting the sale through the general register returns the 3 yards and removes the debt.
  EXPECT_EQ(shop.del("/sales/" + sale["_id"].get<std::string>()).status, 200);
  EXPECT_DOUBLE_EQ(stock_of(shop, aso), 10);
  EXPECT_TRUE(shop.get("/debts?saleId=" + sale["_id"].get<std::string>()).body["data"].empty());
}

TEST(FashionHttp, AReplayedSaleIsBookedOnce) {
  TestServer server;
  Shop shop(server, server.createBusiness("House", "FASHION"));
  json aso = fabric(shop, "Aso Oke", 10);
  json body = sale_body({sale_line(aso, 2, 5000)});
  // Both requests carry the same Idempotency-Key header.
  httplib::Headers key = {{"Idempotency-Key", "till-key-1"}};
  auto first = server.request("POST", "/fashion/sales", body, shop.token(), key);
  auto again = server.request("POST", "/fashion/sales", body, shop.token(), key);
  ASSERT_EQ(first.status, 201) << first.raw;
  EXPECT_EQ(again.status, 201) << again.raw;
  // The replay answers with the first sale's id and the Idempotent-Replayed header. Stock falls by
  // 2 only once (10 to 8), and the register holds one sale.
  EXPECT_EQ(again.body["_id"], first.body["_id"]);
  EXPECT_EQ(again.header("Idempotent-Replayed"), "true");
  EXPECT_DOUBLE_EQ(stock_of(shop, aso), 8);
  EXPECT_EQ(shop.get("/sales").body["meta"]["total"], 1);
}

TEST(FashionHttp, OrdersComeWholeWithoutAPageAndMoveToAnyStage) {
  TestServer server;
  Shop shop(server, server.createBusiness("House", "FASHION"));
  json client = customer(shop, "Aisha Lawal", "0803 410 1001");
  // Order i gets stage i mod 7, so among 0 to 149, cutting (i ≡ 2) holds 22 orders, order_received
  // (i ≡ 0) 22 and delivered (i ≡ 6) 21.
  for (int i = 0; i < 150; ++i)
    order(shop, {{"customerName", "Client " + std::to_string(i)}, {"totalAmount", 1000 + i},
                 {"status", kStages[static_cast<std::size_t>(i) % kStages.size()]}});
  // The 151st order gets order number 151 and starts at order_received, which brings that stage to
  // 23.
  json linked = order(shop, {{"customerId", client["_id"]}, {"totalAmount", 45000}, {"dueDate", "2026-12-24"}});
  EXPECT_EQ(linked["orderNumber"], 151);
  EXPECT_EQ(linked["status"], "order_received");

  // With no page parameter the whole list comes back, all 151 orders. page=2 gives 20, one
  // default-sized page.
  auto all = shop.get("/fashion/orders?status=");
  ASSERT_EQ(all.status, 200);
  ASSERT_EQ(all.body["data"].size(), 151u);
  EXPECT_EQ(all.body["data"][0]["_id"], linked["_id"]);  // newest first
  // A linked order expands customerId into the customer's id, name and phone, and takes
  // customerName from the customer.
  EXPECT_EQ(all.body["data"][0]["customerId"],
            (json{{"_id", client["_id"]}, {"name", "Aisha Lawal"}, {"phone", "0803 410 1001"}}));
  EXPECT_EQ(all.body["data"][0]["customerName"], "Aisha Lawal");
  EXPECT_EQ(shop.get("/fashion/orders?page=2").body["data"].size(), 20u);
  EXPECT_EQ(shop.get("/fashion/orders?status=cutting").body["data"].size(), 22u);

  std::string path = "/fashion/orders/" + linked["_id"].get<std::string>() + "/status";
  // Any stage may follow any other, including moving back from delivered.
  for (const std::string stage : {"delivered", "cutting", "order_received"}) {
    auto moved = shop.patch(path, {{"status", stage}});
    ASSERT_EQ(moved.status, 200) << moved.raw;
    EXPECT_EQ(data_of(moved.body)["status"], stage);
  }
  auto bad = shop.patch(path, {{"status", "shipped"}});
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(problems_of(bad), (std::set<std::string>{
                                  "status must be one of order_received, measurement_taken, cutting, sewing, finishing, "
                                  "ready_for_pickup, delivered"}));
  auto stages = data_of(shop.get("/fashion/analytics").body)["ordersByStage"];
  EXPECT_EQ(stages["order_received"], 23);
  EXPECT_EQ(stages["delivered"], 21);
}

TEST(FashionHttp, MeasurementsKeepTheOrderTakenNewestFirst) {
  TestServer server;
  Shop shop(server, server.createBusiness("House", "FASHION"));
  json client = customer(shop, "Aisha Lawal", "0803");
  std::string id = client["_id"];
  // Posts raw JSON text so the server receives the keys in exactly the order written. Building the
  // body as nlohmann::json would sort them first.
  auto post_raw = [&](const std::string& body) {
    httplib::Client http("127.0.0.1", server.port());
    return http.Post("/api/v1/fashion/measurements", {{"Authorization", "Bearer " + shop.token()}}, body,
                     "application/json");
  };
  auto first = post_raw(R"({"customerId":")" + id + R"(","values":{"neck":15,"chest":40}})");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 201) << first->body;
  auto second = post_raw(R"({"customerId":")" + id +
                         R"(","values":{"waist":32,"chest":41.5,"across_back_width":16,"arm":24.5}})");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, 201) << second->body;
  const std::vector<std::string> taken = {"waist", "chest", "across_back_width", "arm"};
  // The answer keeps the order the measurements were sent in, not alphabetical order.
  EXPECT_EQ(names_in_order(nlohmann::ordered_json::parse(second->body)["data"]["values"]), taken);

  auto list = shop.get("/fashion/measurements/customer/" + id);
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.body["data"].size(), 2u);
  auto records = nlohmann::ordered_json::parse(list.raw)["data"];
  EXPECT_EQ(names_in_order(records[0]["values"]), taken);  // newest record first
  EXPECT_EQ(names_in_order(records[1]["values"]), (std::vector<std::string>{"neck", "chest"}));
  EXPECT_DOUBLE_EQ(records[0]["values"]["chest"].get<double>(), 41.5);
  // Here customerId stays a plain id, unlike the expanded form on orders.
  EXPECT_EQ(list.body["data"][0]["customerId"], id);

  // Fashion customers can be found by phone number.
  auto clients = shop.get("/fashion/customers?search=0803");
  ASSERT_EQ(data_of(clients.body).size(), 1u);
  EXPECT_EQ(data_of(clients.body)[0]["name"], "Aisha Lawal");
}

TEST(FashionHttp, DesignsAreTheCatalogEntriesWholeOrByPage) {
  TestServer server;
  Shop owner(server, server.createBusiness("Ada Tailors", "FASHION"));
  std::vector<std::string> ids;
  for (const auto& [name, price] : std::vector<std::pair<std::string, double>>{
           {"Agbada, three piece", 85000}, {"Kaftan", 30000}, {"Iro and buba", 45000}}) {
    auto made = owner.post("/catalog", {{"name", name}, {"price", price}, {"type", "service"}, {"unit", "outfit"}});
    ASSERT_EQ(made.status, 201) << made.raw;
    ids.push_back(made.body["data"]["_id"]);
  }
  // An edit made on the catalog is what the designs page reads next.
  ASSERT_EQ(owner.patch("/catalog/" + ids[1], {{"price", 32000}}).status, 200);

  auto designs = owner.get("/fashion/designs");
  ASSERT_EQ(designs.status, 200) << designs.raw;
  auto catalog = owner.get("/catalog");
  // Designs are the catalog entries, identical element for element, including the price edited
  // through the catalog.
  EXPECT_EQ(designs.body["data"], catalog.body["data"]);
  ASSERT_EQ(designs.body["data"].size(), 3u);
  EXPECT_EQ(designs.body["data"][1]["price"], 32000);
  EXPECT_EQ(designs.body["meta"]["total"], 3);

  // With 3 entries and 2 per page, page 2 holds only the third and lastPage is 2.
  auto second = owner.get("/fashion/designs?page=2&limit=2");
  ASSERT_EQ(second.status, 200) << second.raw;
  ASSERT_EQ(second.body["data"].size(), 1u);
  EXPECT_EQ(second.body["data"][0]["_id"], ids[2]);
  EXPECT_EQ(second.body["meta"]["total"], 3);
  EXPECT_EQ(second.body["meta"]["lastPage"], 2);
  // A page past the end gives empty data, while page 0 is refused.
  EXPECT_TRUE(owner.get("/fashion/designs?page=5&limit=2").body["data"].empty());
  EXPECT_EQ(owner.get("/fashion/designs?page=0").status, 400);

  // Deleting a catalog entry removes the matching design.
  ASSERT_EQ(owner.del("/catalog/" + ids[0]).status, 200);
  EXPECT_EQ(owner.get("/fashion/designs").body["data"].size(), 2u);
}

TEST(FashionHttp, TheOrdersListShowsEachOrderAsItsWritesAnswerItAndPagesAreSlicesOfIt) {
  TestServer server;
  Shop shop(server, server.createBusiness("House", "FASHION"));
  // The quotes in the name have to be escaped in every answer that carries it.
  json client = customer(shop, "Ngozi \"Nne\" Okafor", "0803 410 1001");
  std::vector<json> written;
  // The description mixes a newline, a tab, a non-ASCII letter, a backslash, quotes and the
  // control byte 0x01. The list must write all of them exactly as the create answer did.
  written.push_back(order(shop, {{"customerId", client["_id"]}, {"totalAmount", 45000.5}, {"dueDate", "2026-12-24"},
                                 {"description", "Agbada:\n\tcream lace, gold \u00e0 trim \\ \"rush\" \x01"}}));
  // The name mixes accented letters with a character outside the Basic Multilingual Plane.
  written.push_back(order(shop, {{"customerName", "\u00c0d\u00e9 \U0001F9F5"}, {"totalAmount", 0.1}}));
  // Whole amounts where the way a number is written changes: 0, the largest written in full,
  // the first written with an exponent.
  const std::vector<double> edge_amounts = {0, 999999999999999, 1e15};
  for (int i = 0; i < 23; ++i) {
    auto i_at = static_cast<std::size_t>(i);
    // The first three generated orders take the edge amounts; the rest take 1000 + i.
    double amount = i_at < edge_amounts.size() ? edge_amounts[i_at] : 1000.0 + i;
    written.push_back(order(shop, {{"customerName", "Client " + std::to_string(i)}, {"totalAmount", amount},
                                   {"status", kStages[i_at % kStages.size()]}}));
  }
  auto moved = shop.patch("/fashion/orders/" + written[1]["_id"].get<std::string>() + "/status", {{"status", "cutting"}});
  ASSERT_EQ(moved.status, 200) << moved.raw;
  // The expected record becomes the PATCH answer, so the list must show each order's latest write.
  written[1] = data_of(moved.body);

  auto all = shop.get("/fashion/orders");
  ASSERT_EQ(all.status, 200) << all.raw;
  const json& rows = all.body["data"];
  ASSERT_EQ(rows.size(), written.size());
  for (const auto& record : written) {
    auto row = std::find_if(rows.begin(), rows.end(), [&](const json& r) { return r["_id"] == record["_id"]; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(*row, record);
    // Parsed JSON treats 0 and 0.0 as equal, but dump() writes them differently. Comparing dumps
    // therefore also catches a number whose type changed between answers.
    EXPECT_EQ(row->dump(), record.dump()) << "the same text, escapes and numbers included";
  }
  // 2 + 23 = 25 orders. Without a page, the whole list is one page whose limit equals the total.
  EXPECT_EQ(all.body["meta"], (json{{"total", 25}, {"page", 1}, {"lastPage", 1}, {"limit", 25}}));

  struct Case {
    std::string query;
    std::string status;  // the whole list the page is cut from
    std::size_t from, count;
    std::int64_t total, last_page;
  };
  // The default page size is 20, so page 2 holds items 20 to 24 and page 3 is empty while lastPage
  // stays 2. Cutting holds i = 2, 9 and 16 plus the moved order, 4 in all, so limit 3 gives
  // lastPage 2. Delivered holds i = 6, 13 and 20.
  const std::vector<Case> cases = {
      {"page=1", "", 0, 20, 25, 2},
      {"page=2", "", 20, 5, 25, 2},
      {"page=3", "", 0, 0, 25, 2},
      {"page=5&limit=5", "", 20, 5, 25, 5},
      {"page=2&limit=2&status=cutting", "cutting", 2, 2, 4, 2},
      {"page=2&limit=3&status=cutting", "cutting", 3, 1, 4, 2},
      {"page=3&limit=2&status=cutting", "cutting", 0, 0, 4, 2},
      {"page=1&status=delivered", "delivered", 0, 3, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    // Each page is compared with a slice of the full list for the same status, which checks both
    // its content and its order.
    json whole = shop.get("/fashion/orders?status=" + c.status).body["data"];
    auto page = shop.get("/fashion/orders?" + c.query);
    ASSERT_EQ(page.status, 200) << page.raw;
    json expected = json::array();
    for (std::size_t i = c.from; i < c.from + c.count; ++i) expected.push_back(whole.at(i));
    EXPECT_EQ(page.body["data"], expected);
    EXPECT_EQ(page.body["meta"]["total"], c.total);
    EXPECT_EQ(page.body["meta"]["lastPage"], c.last_page);
  }
}
