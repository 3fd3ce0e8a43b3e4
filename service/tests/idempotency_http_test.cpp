// A write replayed under its Idempotency-Key is answered with its first
// result and never applied twice.
#include <gtest/gtest.h>

#include <thread>

#include "sales_fixture.hpp"

using namespace kudiro::sales_test;

namespace {

// Every keyed write goes through here, so between a first call and its replay only the body or the
// key changes, never the token or the headers.
Response post_with_key(Shop& shop, const std::string& path, const json& body, const std::string& key) {
  return shop.server.request("POST", path, body, shop.token(), {{"Idempotency-Key", key}});
}

// Reads the stock back from the stored item, not from the sale's answer, so a sale booked twice
// shows as a double drop even when both answers look right.
double pieces_left(Shop& shop, const json& item) {
  return data_of(shop.get("/inventory/" + item["_id"].get<std::string>()).body)["totalQuantity"];
}

}  // namespace

TEST(IdempotencyHttp, AReplayedSaleIsBookedOnceAndAnsweredWithTheFirst) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json soap = shop.item("Soap", {{"quantityInPiece", 10}});
  // A partial payment of 100 on a 3-piece sale leaves money owing, so a booked sale also opens one
  // debt; the debt count below catches a replay that re-runs that side effect.
  json body = sale_request(shop, {line(soap, 3, "piece", 100)},
                           {{"paymentMethod", "partial"}, {"amountPaid", 100}, {"customerName", "Ada"},
                            {"customerPhone", "0801"}});
  auto first = post_with_key(shop, "/sales", body, "sale-7f3a");
  ASSERT_EQ(first.status, 201) << first.raw;
  // The same key with the same body: this must be a replay of the first write, not a second sale.
  auto again = post_with_key(shop, "/sales", body, "sale-7f3a");
  EXPECT_EQ(again.status, 201) << again.raw;
  EXPECT_EQ(again.body, first.body);
  // The very text of the first answer, not an equal object written out again.
  EXPECT_EQ(again.raw, first.raw);
  EXPECT_EQ(first.header("Content-Type"), "application/json");
  EXPECT_EQ(again.header("Content-Type"), "application/json");
  // Only the replayed answer carries this header; the first answer has none, so a client can tell
  // the two apart.
  EXPECT_EQ(again.header("Idempotent-Replayed"), "true");
  EXPECT_EQ(first.header("Idempotent-Replayed"), "");

  // 10 pieces less the 3 sold is 7: the stock moved once for both calls.
  EXPECT_DOUBLE_EQ(pieces_left(shop, soap), 7);
  EXPECT_EQ(shop.get("/sales").body["meta"]["total"], 1);
  EXPECT_EQ(shop.get("/debts").body["meta"]["total"], 1);

  // Another key is another sale; no key at all is always a new write.
  EXPECT_NE(post_with_key(shop, "/sales", body, "sale-8b41").body["_id"], first.body["_id"]);
  // With no key at all, the same body is booked again.
  EXPECT_EQ(shop.post("/sales", body).status, 201);
  // 7 less 3 for the sale under key sale-8b41 and 3 for the keyless one leaves 1, so both of those
  // really were applied.
  EXPECT_DOUBLE_EQ(pieces_left(shop, soap), 1);
}

// Six requests under one key race each other. Every one must get 201 with the same _id, and stock
// must fall from 100 to 99 only, so the key has to be claimed before any stock moves.
TEST(IdempotencyHttp, ConcurrentRepeatsOfOneKeyMakeOneSale) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json soap = shop.item("Soap", {{"quantityInPiece", 100}});
  json body = sale_request(shop, {line(soap, 1, "piece", 100)});
  std::vector<std::thread> threads;
  // Sized up front so each thread writes only its own slot, with no lock needed around the vector.
  std::vector<Response> answers(6);
  for (size_t i = 0; i < answers.size(); ++i)
    threads.emplace_back([&, i] { answers[i] = post_with_key(shop, "/sales", body, "burst-1"); });
  for (auto& t : threads) t.join();
  for (const auto& a : answers) {
    EXPECT_EQ(a.status, 201) << a.raw;
    EXPECT_EQ(a.body["_id"], answers[0].body["_id"]);
  }
  EXPECT_DOUBLE_EQ(pieces_left(shop, soap), 99);
  EXPECT_EQ(shop.get("/sales").body["meta"]["total"], 1);
}

// Two businesses use the same key string and each gets its own sale, so keys are kept apart by
// business.
TEST(IdempotencyHttp, KeysBelongToOneBusinessAndOneRequest) {
  TestServer server;
  Shop mine(server, server.signInAsOwner());
  Shop theirs(server, server.createBusiness("Other Shop"));
  json a = sale_request(mine, {line(mine.item("Soap"), 1, "piece", 100)});
  json b = sale_request(theirs, {line(theirs.item("Salt"), 1, "piece", 100)});
  auto ours = post_with_key(mine, "/sales", a, "shared-key");
  auto other = post_with_key(theirs, "/sales", b, "shared-key");
  EXPECT_EQ(ours.status, 201);
  EXPECT_EQ(other.status, 201);
  EXPECT_NE(other.body["_id"], ours.body["_id"]);
  EXPECT_EQ(theirs.get("/sales").body["meta"]["total"], 1);

  // The same key with another body is a mistake of the client, not a replay.
  json changed = a;
  // Changing any field keeps the key but not the body, which the service refuses with 422 instead
  // of replaying the first answer or booking a new sale.
  changed["globalDiscount"] = 50;
  auto misuse = post_with_key(mine, "/sales", changed, "shared-key");
  EXPECT_EQ(misuse.status, 422) << misuse.raw;
  EXPECT_EQ(mine.get("/sales").body["meta"]["total"], 1);
  // A key of 201 characters is refused outright with 400.
  EXPECT_EQ(post_with_key(mine, "/sales", a, std::string(201, 'k')).status, 400);
}

// The first body is refused with 400 for a fractional piece count. That refusal does not hold the
// key: the corrected body under the same key is booked with 201, not refused as a changed body.
TEST(IdempotencyHttp, ARefusedRequestMayBeCorrectedUnderTheSameKey) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json soap = shop.item("Soap");
  auto refused = post_with_key(shop, "/sales", sale_request(shop, {line(soap, 1.1, "piece", 100)}), "fix-me");
  EXPECT_EQ(refused.status, 400);
  auto fixed = post_with_key(shop, "/sales", sale_request(shop, {line(soap, 1, "piece", 100)}), "fix-me");
  EXPECT_EQ(fixed.status, 201) << fixed.raw;
}

// Keys work beyond sales. A replayed customer gets 201 with the first _id, not a duplicate
// conflict, and a replayed item returns the identical body, with one record stored each time.
TEST(IdempotencyHttp, EveryPostHonoursTheKey) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json customer = {{"name", "Ada Obi"}, {"phone", "0801"}, {"email", ""}, {"address", ""},
                   {"city", ""},        {"state", ""},     {"notes", ""}};
  auto first = post_with_key(shop, "/customers", customer, "customer-1");
  auto again = post_with_key(shop, "/customers", customer, "customer-1");
  EXPECT_EQ(first.status, 201) << first.raw;
  EXPECT_EQ(again.status, 201) << again.raw;  // not a 409 for a duplicate: it is the same write
  EXPECT_EQ(again.body["_id"], first.body["_id"]);
  EXPECT_EQ(shop.get("/customers").body["meta"]["total"], 1);

  auto item = post_with_key(shop, "/inventory", {{"name", "Salt"}, {"branchId", shop.branch}}, "item-1");
  auto item_again = post_with_key(shop, "/inventory", {{"name", "Salt"}, {"branchId", shop.branch}}, "item-1");
  EXPECT_EQ(item.status, 201) << item.raw;
  EXPECT_EQ(item_again.body, item.body);
  EXPECT_EQ(shop.get("/inventory?search=Salt").body["meta"]["total"], 1);
}
