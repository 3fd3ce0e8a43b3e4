// Business categories over HTTP.
#include <gtest/gtest.h>

#include "stock_fixture.hpp"

using namespace kudiro::stock_test;

namespace {
// Each test gets a fresh server and a shop signed in as its owner, so categories never carry over
// between tests.
class CategoriesRoutes : public ::testing::Test {
 protected:
  TestServer server;
  // Declared after server on purpose: members are built in declaration order, and this initializer
  // signs in through server.
  Shop shop{server, server.signInAsOwner()};
};
}  // namespace

// Without page or limit the route answers a bare array; with them it answers data plus meta.
TEST_F(CategoriesRoutes, PlainListWithoutPagingAndPagedWithIt) {
  for (int i = 0; i < 45; ++i) {
    char name[16];
    // Zero-padded so name order matches number order ("Cat 09" before "Cat 10"); "Cat 44" and its
    // terminator fit in 16 bytes.
    std::snprintf(name, sizeof name, "Cat %02d", i);
    shop.category(name);
  }
  auto plain = shop.get("/categories/business");
  ASSERT_EQ(plain.status, 200);
  ASSERT_TRUE(plain.body.is_array()) << "the lookups read a bare list";
  EXPECT_EQ(plain.body.size(), 45u);
  EXPECT_EQ(plain.body[0]["name"], "Cat 00");

  // 45 rows at 20 a page give lastPage 3, and page 3 starts at row 40 ("Cat 40") and holds the
  // last 5.
  auto page3 = shop.get("/categories/business?page=3&limit=20");
  EXPECT_EQ(page3.body["meta"], json({{"total", 45}, {"page", 3}, {"lastPage", 3}, {"limit", 20}}));
  ASSERT_EQ(page3.body["data"].size(), 5u);
  EXPECT_EQ(page3.body["data"][0]["name"], "Cat 40");
}

TEST_F(CategoriesRoutes, CreateUpdateAndRefuseDuplicates) {
  auto created = shop.post("/categories/business", {{"name", "Drinks"}, {"description", "Cold"}});
  ASSERT_EQ(created.status, 201) << created.raw;
  auto c = data_of(created.body);
  EXPECT_EQ(c["isActive"], true) << "new categories are active";
  const std::string path = "/categories/business/" + c["_id"].get<std::string>();

  // Names clash regardless of case and surrounding blanks: " drinks " collides with "Drinks".
  auto dup = shop.post("/categories/business", {{"name", " drinks "}});
  EXPECT_EQ(dup.status, 409) << dup.raw;

  // An empty description is kept as "" rather than dropped, and isActive can be switched off here.
  auto updated = shop.put(path, {{"name", "Beverages"}, {"description", ""}, {"isActive", false}});
  ASSERT_EQ(updated.status, 200) << updated.raw;
  auto list = shop.get("/categories/business").body;
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["name"], "Beverages");
  EXPECT_EQ(list[0]["description"], "");
  EXPECT_EQ(list[0]["isActive"], false);

  shop.category("Snacks");
  // Renaming onto another category's name in any case is 409; an empty name is 400; a well-formed
  // but unknown id is 404.
  EXPECT_EQ(shop.put(path, {{"name", "SNACKS"}}).status, 409);
  EXPECT_EQ(shop.put(path, {{"name", ""}}).status, 400);
  EXPECT_EQ(shop.post("/categories/business", {{"description", "no name"}}).status, 400);
  EXPECT_EQ(shop.put("/categories/business/000000000000000000000000", {{"name", "X"}}).status, 404);
}

// Removing a category keeps its items and leaves their category null; a second delete of the same
// id is 404.
TEST_F(CategoriesRoutes, DeletingLeavesItsItemsUncategorised) {
  auto drinks = shop.category("Drinks");
  auto item = shop.item("Malt", {{"category", drinks}});
  ASSERT_EQ(shop.del("/categories/business/" + drinks).status, 200);
  auto stored = shop.get("/inventory/" + item["_id"].get<std::string>());
  ASSERT_EQ(stored.status, 200) << "the item stays";
  EXPECT_TRUE(stored.body["category"].is_null());
  EXPECT_EQ(shop.get("/categories/business").body.size(), 0u);
  EXPECT_EQ(shop.del("/categories/business/" + drinks).status, 404);
}

// Another business gets 404, not 403, for this shop's ids, so it cannot tell they exist; a cashier
// with create_sales may read but not write, and staff with no permissions may not even read.
TEST_F(CategoriesRoutes, BelongToOneBusinessAndFollowThePermissions) {
  auto drinks = shop.category("Drinks");
  Shop other(server, server.createBusiness("Shop B"));
  EXPECT_EQ(other.get("/categories/business").body.size(), 0u);
  EXPECT_EQ(other.put("/categories/business/" + drinks, {{"name", "Mine"}}).status, 404);
  EXPECT_EQ(other.del("/categories/business/" + drinks).status, 404);
  EXPECT_EQ(other.post("/categories/business", {{"name", "Drinks"}}).status, 201) << "names are per business";

  auto cashier = server.createStaff(shop.account, "cashier@a.test", {{"create_sales", true}});
  auto clerk = server.createStaff(shop.account, "clerk@a.test", {});
  EXPECT_EQ(server.get("/categories/business", cashier.access_token).status, 200);
  EXPECT_EQ(server.get("/categories/business", clerk.access_token).status, 403);
  EXPECT_EQ(server.post("/categories/business", {{"name", "X"}}, cashier.access_token).status, 403);
  EXPECT_EQ(server.del("/categories/business/" + drinks, cashier.access_token).status, 403);
}

// Search is a case-insensitive substring match with % and _ taken literally: "50%25" arrives as
// "50%" and skips "500 Off", and "r_s" matches "Under_score" but not "Underscore". Matches come
// back in name order.
TEST_F(CategoriesRoutes, PagedSearchMatchesNamesAnywhereAndCountsOnlyTheMatches) {
  for (int i = 0; i < 30; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Cat %02d", i);
    shop.category(name);
  }
  // Sorted after every "Cat" row, so an unsent search would leave it on page 2.
  shop.category("Zobo Drinks");
  shop.category("Soft DRINKS");
  shop.category("50% Off");
  shop.category("500 Off");
  shop.category("Under_score");
  shop.category("Underscore");

  struct Case {
    std::string query;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"drinks", {"Soft DRINKS", "Zobo Drinks"}},
      {"ZOBO", {"Zobo Drinks"}},
      {"50%25", {"50% Off"}},
      {"r_s", {"Under_score"}},
      {"nothing-like-it", {}},
  };
  for (const auto& c : cases) {
    auto res = shop.get("/categories/business?page=1&limit=20&search=" + c.query);
    ASSERT_EQ(res.status, 200) << c.query << ": " << res.raw;
    std::vector<std::string> names;
    for (const auto& row : res.body["data"]) names.push_back(row["name"]);
    EXPECT_EQ(names, c.names) << c.query;
    EXPECT_EQ(res.body["meta"]["total"], c.names.size()) << c.query;
    EXPECT_EQ(res.body["meta"]["lastPage"], 1) << c.query;
  }

  // "cat" matches only the 30 "Cat" rows, so at 10 a page lastPage is 3 and page 2 starts at "Cat
  // 10".
  auto page2 = shop.get("/categories/business?page=2&limit=10&search=cat");
  EXPECT_EQ(page2.body["meta"], json({{"total", 30}, {"page", 2}, {"lastPage", 3}, {"limit", 10}}));
  EXPECT_EQ(page2.body["data"][0]["name"], "Cat 10");
}
