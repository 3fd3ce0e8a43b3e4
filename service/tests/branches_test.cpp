// Branches over HTTP: the form, the owner's writes, the last branch, the metrics' shape.
#include <gtest/gtest.h>

#include <functional>

#include "sales_fixture.hpp"
#include "support/test_server.hpp"

using namespace kudiro::test_support;
using namespace kudiro::sales_test;

// Drives the branch endpoints through a TestServer signed in as the owner, whose business already
// has one branch. The tests cover a full create, read, update and delete round, and form errors
// returned as an array of messages. They also cover the refusal to delete the only branch, and the
// 409 refusal to delete a branch that still holds staff, stock or sales until it is emptied. The
// last test checks the shape of a branch's metrics. Each test builds its own server, so no state
// carries from one test to the next.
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

  // The owner's starting branch is already listed, so one create makes two, and the new branch
  // comes after it.
  auto list = server.get("/branches", owner.access_token).body["data"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]["_id"], id);

  // The whole form is sent again with only the name and status changed, so the address in it is
  // unchanged.
  form["branchName"] = "Yaba Central";
  form["status"] = "suspended";
  auto updated = server.patch("/branches/" + id, form, owner.access_token);
  ASSERT_EQ(updated.status, 200);
  EXPECT_EQ(updated.body["data"]["branchName"], "Yaba Central");
  EXPECT_EQ(updated.body["data"]["status"], "suspended");
  // Reading the branch back confirms that a field the update did not alter keeps its value.
  EXPECT_EQ(server.get("/branches/" + id, owner.access_token).body["data"]["address"], "3 Herbert Macaulay Way");

  // After the delete the branch answers 404, and the list falls back to the single starting
  // branch.
  ASSERT_EQ(server.del("/branches/" + id, owner.access_token).status, 200);
  EXPECT_EQ(server.get("/branches/" + id, owner.access_token).status, 404);
  EXPECT_EQ(server.get("/branches", owner.access_token).body["data"].size(), 1u);
}

TEST(Branches, TheFormIsValidated) {
  TestServer server;
  auto owner = server.signInAsOwner();
  // Id of the branch every owner starts with. The PATCH cases target it because an update needs a
  // branch that exists.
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
  // Each case expects 400 with message as an array whose first entry names the problem. A name of
  // only spaces counts as empty, just as the blank location does.
  for (const auto& c : cases) {
    auto res = server.request(c.method, c.path, c.body, owner.access_token);
    EXPECT_EQ(res.status, 400) << c.body.dump();
    ASSERT_TRUE(res.body["message"].is_array());
    EXPECT_EQ(res.body["message"][0], c.problem);
  }
}

// Deleting the only branch gives 400 with a single message string, not the validation array.
TEST(Branches, TheLastBranchStays) {
  TestServer server;
  auto owner = server.signInAsOwner();
  std::string main = owner.user["business"]["branches"][0]["_id"];
  auto last = server.del("/branches/" + main, owner.access_token);
  EXPECT_EQ(last.status, 400);
  EXPECT_TRUE(last.body["message"].is_string());
}

// Deleting a branch would make its staff all-branch staff and leave its stock and sales
// without a branch: refused, saying what it holds, until it holds nothing.
TEST(Branches, ABranchThatStillHoldsStaffStockOrSalesIsKept) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  // Creates a branch in Ikeja and returns its id. The case name is used as the branch name, which
  // is why each expected message starts with it.
  auto open_branch = [&](const std::string& name) {
    return data_of(shop.post("/branches", {{"branchName", name}, {"location", "Ikeja"}}).body)["_id"].get<std::string>();
  };
  // Each case fills a new branch and returns a closure that undoes the filling, so the same branch
  // can then be deleted.
  struct Case {
    const char* name;
    std::function<std::function<void()>(const std::string&)> fill;  // fills the branch, answers how to empty it
    const char* says;
  } cases[] = {
      {"With Staff",
       [&](const std::string& id) {
         // Two attendants are bound to this branch, which gives the expected count of 2 staff
         // members.
         server.createStaff(shop.account, "held@test.kudiro", {}, "SHOP_ATTENDANT", id);
         server.createStaff(shop.account, "held2@test.kudiro", {}, "SHOP_ATTENDANT", id);
         // The closure captures id by value because the lambda's parameter no longer exists when
         // it runs. It deletes only the users whose branchId is this branch.
         return std::function<void()>([&, id] {
           for (const auto& m : data_of(shop.get("/users?branchId=" + id).body))
             if (m["branchId"].is_string() && m["branchId"] == id) shop.del("/users/" + m["_id"].get<std::string>());
         });
       },
       "With Staff still has 2 staff members."},
      {"With Stock",
       [&](const std::string& id) {
         // One item created in the branch gives the message's count of 1 stock item. The closure
         // deletes it by its captured id.
         std::string item = data_of(shop.post("/inventory", {{"name", "Held Rice"}, {"branchId", id}, {"quantityInPiece", 3},
                                                             {"sellingPricePerPiece", 100}}).body)["_id"];
         return std::function<void()>([&, item] { shop.del("/inventory/" + item); });
       },
       "With Stock still has 1 stock item."},
      {"With Sales",
       [&](const std::string& id) {
         std::string item = data_of(shop.post("/inventory", {{"name", "Sold Beans"}, {"branchId", id}, {"quantityInPiece", 9},
                                                             {"sellingPricePerPiece", 100}}).body)["_id"];
         std::vector<std::string> sales;
         // Two one-piece sales of one item give 1 stock item and 2 sales. The closure deletes the
         // sales first and then the item.
         for (int i = 0; i < 2; ++i) {
           auto body = sale_request(shop, {line(json{{"_id", item}}, 1, "piece", 100)}, {{"branchId", id}});
           auto sold = shop.post("/sales", body);
           EXPECT_EQ(sold.status, 201) << sold.raw;
           sales.push_back(data_of(sold.body)["_id"]);
         }
         return std::function<void()>([&, item, sales] {
           for (const auto& s : sales) shop.del("/sales/" + s);
           shop.del("/inventory/" + item);
         });
       },
       "With Sales still has 1 stock item and 2 sales."},
  };
  // For each case the delete is refused with 409 and the branch can still be read. After emptying,
  // the same delete returns 200.
  for (const auto& c : cases) {
    auto id = open_branch(c.name);
    auto empty_it = c.fill(id);
    auto refused = shop.del("/branches/" + id);
    EXPECT_EQ(refused.status, 409) << c.name << ": " << refused.raw;
    // rfind(says, 0) returns 0 only when the message begins with says, so extra detail after it is
    // allowed.
    EXPECT_EQ(refused.body["message"].get<std::string>().rfind(c.says, 0), 0u) << refused.body["message"];
    EXPECT_EQ(shop.get("/branches/" + id).status, 200) << c.name;
    empty_it();
    auto gone = shop.del("/branches/" + id);
    EXPECT_EQ(gone.status, 200) << c.name << ": " << gone.raw;
  }
  // Staff of all branches belong to none in particular and never hold a branch.
  server.createStaff(shop.account, "everywhere@test.kudiro");
  // A staff member created without a branch does not stop an empty new branch from being deleted.
  EXPECT_EQ(shop.del("/branches/" + open_branch("Empty")).status, 200);
}

TEST(Branches, MetricsHaveTheirShapeAndCountStaff) {
  TestServer server;
  auto owner = server.signInAsOwner();
  std::string main = owner.user["business"]["branches"][0]["_id"];
  // One attendant and one manager in the main branch, so staffCount counts both roles and gives 2.
  server.createStaff(owner, "one@test.kudiro", {}, "SHOP_ATTENDANT", main);
  server.createStaff(owner, "two@test.kudiro", {}, "BRANCH_MANAGER", main);
  auto res = server.get("/branches/" + main + "/metrics", owner.access_token);
  ASSERT_EQ(res.status, 200);
  const auto& m = res.body["data"];
  EXPECT_EQ(m["summary"]["staffCount"], 2);
  // There are no sales yet, so revenue, profit and sales totals are 0, and the three lists only
  // need to be arrays.
  EXPECT_EQ(m["summary"]["totalRevenue"], 0);
  EXPECT_EQ(m["summary"]["totalProfit"], 0);
  EXPECT_EQ(m["summary"]["totalSales"], 0);
  EXPECT_TRUE(m["weeklySales"].is_array());
  EXPECT_TRUE(m["topItems"].is_array());
  EXPECT_TRUE(m["recentSales"].is_array());
}
