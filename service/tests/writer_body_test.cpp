// The sale routes read their bodies before they queue for the one writer connection. What a
// faulty body is answered must not change with that: a caller without a live token, or without
// the permission, or naming no sale, hears so first; a body fault is a 400 with its own words;
// a refused body leaves its Idempotency-Key free for the corrected request.
#include <gtest/gtest.h>

#include <string>

#include "sales_fixture.hpp"

using namespace kudiro::sales_test;

namespace {

Response send_raw(TestServer& server, const std::string& method, const std::string& path, const std::string& body,
                  const std::string& token, const std::string& key = "") {
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(30, 0);
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  if (!key.empty()) headers.emplace("Idempotency-Key", key);
  auto full = "/api/v1" + path;
  if (method == "PATCH") return kudiro::test_support::response_of(client.Patch(full, headers, body, "application/json"));
  return kudiro::test_support::response_of(client.Post(full, headers, body, "application/json"));
}

}  // namespace

TEST(WriterBody, FaultyBodiesAreAnsweredInTheirOrder) {
  TestServer server;
  auto owner = server.signInAsOwner();
  Shop shop(server, owner);
  auto clerk = server.createStaff(owner, "clerk@writer.kudiro", {{"view_inventory", true}});
  const std::string broken = R"({"items": [)";
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  const std::string unknown_sale = "/sales/0123456789abcdef01234567";

  struct Case {
    std::string what, method, path, body, token;
    int status;
    std::string message;  // empty: any
  } cases[] = {
      {"no token", "POST", "/sales", broken, "", 401, ""},
      {"a token never issued", "POST", "/sales", broken, "not-a-token", 401, ""},
      {"no permission", "POST", "/sales", broken, clerk.access_token, 403, ""},
      {"broken JSON", "POST", "/sales", broken, owner.access_token, 400, "The request body is not valid JSON."},
      {"a list", "POST", "/sales", "[1, 2]", owner.access_token, 400, "The request body must be a JSON object."},
      {"nested too deeply", "POST", "/sales", "{\"a\": " + deep + "}", owner.access_token, 400, ""},
      {"no such sale", "PATCH", unknown_sale, broken, owner.access_token, 404, "Sale not found."},
  };
  for (const auto& c : cases) {
    auto res = send_raw(server, c.method, c.path, c.body, c.token);
    EXPECT_EQ(res.status, c.status) << c.what << ": " << res.raw;
    if (!c.message.empty()) EXPECT_EQ(res.body["message"], c.message) << c.what;
    if (c.status == 400 && c.message.empty())
      EXPECT_NE(res.body["message"].get<std::string>().find("nested too deeply"), std::string::npos) << c.what;
  }

  // Refused under a key, then sent right under the same key: booked, not called a different request.
  auto item = shop.item("Salt");
  auto refused = send_raw(server, "POST", "/sales", broken, owner.access_token, "till-7-1");
  EXPECT_EQ(refused.status, 400) << refused.raw;
  auto good = sale_request(shop, {line(item, 2, "piece", 100)}).dump();
  auto booked = send_raw(server, "POST", "/sales", good, owner.access_token, "till-7-1");
  EXPECT_EQ(booked.status, 201) << booked.raw;
  auto again = send_raw(server, "POST", "/sales", good, owner.access_token, "till-7-1");
  EXPECT_EQ(again.status, 201) << again.raw;
  EXPECT_EQ(again.raw, booked.raw);
  EXPECT_EQ(again.headers.count("Idempotent-Replayed"), 1u);
}
