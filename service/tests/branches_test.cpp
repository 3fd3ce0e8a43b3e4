// Branches over HTTP: the form, the owner's writes, the last branch, the metrics' shape.
#include <gtest/gtest.h>

#include "support/test_server.hpp"

using namespace kudiro::test_support;

TEST(Branches, CreateReadUpdateDelete) {
  TestServer server;
  auto owner = server.signInAsOwner();
  json form{{"branchName", "Yaba Branch"}, {"location", "Yaba"}, {"address", "3 Herbert Macaulay Way"},
            {"phone", "0801"},            {"email", "yaba@shop.test"}};
  auto created = server.post("/branches", form, owner.access_token);
  ASSERT_EQ(created.status, 201) << created.raw;
  std::string id = created.body["data"]["_id"];
  EXPECT_EQ(created.body["data"]["status"], "active");
  EXPECT_EQ(created.body["data"]["branchName"], "Yaba Branch");

  auto list = server.get("/branches", owner.access_token).body["data"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]["_id"], id);

  form["branchName"] = "Yaba Central";
  form["status"] = "suspended";
  auto updated = server.patch("/branches/" + id, form, owner.access_token);
  ASSERT_EQ(updated.status, 200);
  EXPECT_EQ(updated.body["data"]["branchName"], "Yaba Central");
  EXPECT_EQ(updated.body["data"]["status"], "suspended");
  EXPECT_EQ(server.get("/branches/" + id, owner.access_token).body["data"]["address"], "3 Herbert Macaulay Way");

  ASSERT_EQ(server.del("/branches/" + id, owner.access_token).status, 200);
  EXPECT_EQ(server.get("/branches/" + id, owner.access_token).status, 404);
  EXPECT_EQ(server.get("/branches", owner.access_token).body["data"].size(), 1u);
}

TEST(Branches, TheFormIsValidated) {
  TestServer server;
  auto owner = server.signInAsOwner();
  std::string main = owner.user["business"]["branches"][0]["_id"];
  struct Case {
    const char* method;
    std::string path;
    json body;
    const char* problem;
  } cases[] = {
      {"POST", "/branches", {{"location", "Yaba"}}, "branchName is required"},
      {"POST", "/branches", {{"branchName", "X"}}, "location is required"},
      {"POST", "/branches", {{"branchName", "X"}, {"location", "Y"}, {"email", "nope"}}, "email must be a valid email address"},
      {"POST", "/branches", {{"branchName", "X"}, {"location", "Y"}, {"status", "closed"}}, "status must be one of active, suspended"},
      {"PATCH", "/branches/" + main, {{"branchName", "  "}}, "branchName must not be empty"},
      {"PATCH", "/branches/" + main, {{"location", ""}}, "location must not be empty"},
  };
  for (const auto& c : cases) {
    auto res = server.request(c.method, c.path, c.body, owner.access_token);
    EXPECT_EQ(res.status, 400) << c.body.dump();
    ASSERT_TRUE(res.body["message"].is_array());
    EXPECT_EQ(res.body["message"][0], c.problem);
  }
}

TEST(Branches, TheLastBranchStaysAndItsStaffWorkEverywhereAfterADelete) {
  TestServer server;
  auto owner = server.signInAsOwner();
  std::string main = owner.user["business"]["branches"][0]["_id"];
  auto last = server.del("/branches/" + main, owner.access_token);
  EXPECT_EQ(last.status, 400);
  EXPECT_TRUE(last.body["message"].is_string());

  auto second = server.post("/branches", {{"branchName", "Second"}, {"location", "Ikeja"}}, owner.access_token);
  std::string id = second.body["data"]["_id"];
  auto staff = server.createStaff(owner, "moves@test.kudiro", {}, "SHOP_ATTENDANT", id);
  ASSERT_EQ(server.del("/branches/" + id, owner.access_token).status, 200);
  auto member = server.get("/users/" + staff.user_id, owner.access_token);
  EXPECT_TRUE(member.body["data"]["branchId"].is_null());
}

TEST(Branches, MetricsHaveTheirShapeAndCountStaff) {
  TestServer server;
  auto owner = server.signInAsOwner();
  std::string main = owner.user["business"]["branches"][0]["_id"];
  server.createStaff(owner, "one@test.kudiro", {}, "SHOP_ATTENDANT", main);
  server.createStaff(owner, "two@test.kudiro", {}, "BRANCH_MANAGER", main);
  auto res = server.get("/branches/" + main + "/metrics", owner.access_token);
  ASSERT_EQ(res.status, 200);
  const auto& m = res.body["data"];
  EXPECT_EQ(m["summary"]["staffCount"], 2);
  EXPECT_EQ(m["summary"]["totalRevenue"], 0);
  EXPECT_EQ(m["summary"]["totalProfit"], 0);
  EXPECT_EQ(m["summary"]["totalSales"], 0);
  EXPECT_TRUE(m["weeklySales"].is_array());
  EXPECT_TRUE(m["topItems"].is_array());
  EXPECT_TRUE(m["recentSales"].is_array());
}
