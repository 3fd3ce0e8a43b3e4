// A full disk, shown by capping the database's pages: sales are answered 503 (so the till keeps
// them queued) with a message that says why, nothing answered before is lost, and selling goes
// on where it stopped once there is room again.
#include <gtest/gtest.h>

#include "sales_fixture.hpp"
#include "storage/page_limit.hpp"

using namespace kudiro::sales_test;

namespace {

std::int64_t page_count(kudiro::storage::DatabasePool& pool) {
  auto db = pool.acquire();
  auto q = db->prepare("PRAGMA page_count");
  return q.step() ? q.i64(0) : 0;
}

Response sell_under_key(Shop& shop, const json& item, const std::string& key) {
  return shop.server.request("POST", "/sales", sale_request(shop, {line(item, 1, "piece", 300)}), shop.token(),
                             {{"Idempotency-Key", key}});
}

}  // namespace

TEST(DiskFull, SalesAnswer503AndSellingResumesOnceThereIsRoom) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  auto item = carton_item(shop, "Rice");
  auto& pool = server.service().database();

  std::vector<json> answered;
  auto record = [&](const std::string& key) {
    auto res = sell_under_key(shop, item, key);
    if (res.status == 201) answered.push_back(data_of(res.body));
    return res;
  };
  for (int i = 0; i < 3; ++i) ASSERT_EQ(record("before-" + std::to_string(i)).status, 201);

  kudiro::storage::limit_database_pages(page_count(pool) + 2);
  Response refused;
  std::string refused_key;
  for (int i = 0; i < 500 && refused.status != 503; ++i) {
    refused_key = "filling-" + std::to_string(i);
    refused = record(refused_key);
    ASSERT_TRUE(refused.status == 201 || refused.status == 503) << refused.raw;
  }
  ASSERT_EQ(refused.status, 503) << "the capped database never filled up";
  EXPECT_NE(refused.body["message"].get<std::string>().find("disk is full"), std::string::npos) << refused.raw;
  EXPECT_EQ(sell_under_key(shop, item, "while-full").status, 503);
  // Reading still works, and shows every sale that was answered.
  for (const auto& sale : answered) EXPECT_EQ(shop.get("/sales/" + sale["_id"].get<std::string>()).status, 200);

  kudiro::storage::limit_database_pages(0);
  auto sent_again = sell_under_key(shop, item, refused_key);
  ASSERT_EQ(sent_again.status, 201) << sent_again.raw;
  EXPECT_EQ(sent_again.header("Idempotent-Replayed"), "") << "a refused sale had been kept";
  // The refused sale took no invoice number: the one sent again follows the last answered.
  auto last = answered.back()["invoiceNo"].get<std::string>();
  auto next = data_of(sent_again.body)["invoiceNo"].get<std::string>();
  EXPECT_EQ(std::stoll(next.substr(next.find('-') + 1)), std::stoll(last.substr(last.find('-') + 1)) + 1);
  answered.push_back(data_of(sent_again.body));

  // Nothing half-written either: the stock moved by exactly the sales booked.
  auto sales = shop.get("/sales?limit=100");
  EXPECT_EQ(sales.body["meta"]["total"].get<std::size_t>(), answered.size());
  auto stock = data_of(shop.get("/inventory/" + item["_id"].get<std::string>()).body);
  EXPECT_DOUBLE_EQ(stock["totalQuantity"].get<double>(), 10 * 24 + 30 - static_cast<double>(answered.size()));
}
