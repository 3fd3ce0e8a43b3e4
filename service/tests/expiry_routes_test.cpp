// Expiry lists and summary over HTTP, counted in the business's days.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "domain/expiry.hpp"
#include "stock_fixture.hpp"

using namespace kudiro::stock_test;
namespace domain = kudiro::domain;

namespace {

// Each test gets a fresh server, an owner's shop, a second branch and the dated items made in
// SetUp.
class ExpiryRoutes : public ::testing::Test {
 protected:
  TestServer server;
  Shop shop{server, server.signInAsOwner()};
  std::string second_branch;

  // One item per offset in days from today, named by it ("d-3", "d0", …), plus one without a date.
  void SetUp() override {
    second_branch = data_of(shop.post("/branches", {{"branchName", "Lekki"}, {"location", "Lekki"}}).body)["_id"];
    // Dates are counted from business_today, so the offsets hold on any run date. Batch numbers
    // are "B" followed by 100 + offset, e.g. offset -3 gives B97 and offset 7 gives B107.
    const auto today = domain::business_today();
    for (int offset : {-3, 0, 7, 8, 14, 30, 31, 60, 90, 91}) {
      json fields = {{"expiryDate", domain::format_day(today + std::chrono::days{offset})},
                     {"batchNumber", "B" + std::to_string(100 + offset)}};
      // Only d91 goes to the second branch. It lies outside even the 90-day window, so that
      // branch's 3m list is empty.
      if (offset == 91) fields["branchId"] = second_branch;
      shop.item("d" + std::to_string(offset), fields);
    }
    shop.item("undated");
  }

  // limit=100 fits every item on one page. Names keep response order, so the expected vectors also
  // fix the sort: soonest expiry first.
  std::vector<std::string> names(const std::string& query) {
    auto res = shop.get("/inventory/expiry?limit=100" + query);
    EXPECT_EQ(res.status, 200) << query << ": " << res.raw;
    std::vector<std::string> out;
    for (const auto& item : res.body["data"]) out.push_back(item["name"]);
    return out;
  }
};

}  // namespace

TEST_F(ExpiryRoutes, RangesSelectCumulativeWindowsFromToday) {
  using V = std::vector<std::string>;
  // The offsets sit on the window edges: 7 is inside 1w and 8 is not, 30 is inside 1m and 31 is
  // not, 90 is inside 3m and 91 is not, so each window includes its last day. Forward windows
  // leave out d-3, and the undated item never appears in any list.
  const std::map<std::string, V> cases = {
      {"", {"d-3", "d0", "d7", "d8", "d14", "d30", "d31", "d60", "d90", "d91"}},
      {"&range=all", {"d-3", "d0", "d7", "d8", "d14", "d30", "d31", "d60", "d90", "d91"}},
      {"&range=expired", {"d-3"}},
      {"&range=1w", {"d0", "d7"}},
      {"&range=2w", {"d0", "d7", "d8", "d14"}},
      {"&range=1m", {"d0", "d7", "d8", "d14", "d30"}},
      {"&range=2m", {"d0", "d7", "d8", "d14", "d30", "d31", "d60"}},
      {"&range=3m", {"d0", "d7", "d8", "d14", "d30", "d31", "d60", "d90"}},
      {"&range=3m&branchId=" + second_branch, {}},
      {"&search=B107", {"d7"}},
      {"&search=d9", {"d90", "d91"}},
  };
  for (const auto& [query, expected] : cases) EXPECT_EQ(names(query), expected) << query;
  EXPECT_EQ(shop.get("/inventory/expiry?range=4w").status, 400);
}

TEST_F(ExpiryRoutes, DaysRemainingAreWholeBusinessDays) {
  auto res = shop.get("/inventory/expiry?limit=100");
  std::map<std::string, json> days;
  for (const auto& item : res.body["data"]) days[item["name"]] = item["daysRemaining"];
  EXPECT_EQ(days["d-3"], -3);
  EXPECT_EQ(days["d0"], 0);
  EXPECT_EQ(days["d91"], 91);
  // The undated item is not counted, so 10 of the 11 items are monitored.
  EXPECT_EQ(res.body["meta"]["total"], 10);
  EXPECT_TRUE(res.body["data"][0]["expiryDate"].is_string());
  // The first row carries B97, the batch of d-3, which confirms that the earliest expiry comes
  // first.
  EXPECT_EQ(res.body["data"][0]["batchNumber"], "B97");
}

TEST_F(ExpiryRoutes, SummaryCountsEachWindowAndFollowsTheBranch) {
  auto all = shop.get("/inventory/expiry/summary");
  ASSERT_EQ(all.status, 200) << all.raw;
  // Summary counts for 3m, 2m, 1m, 2w and 1w are 8, 7, 5, 4 and 2, matching the lists above.
  // totalMonitored (10) also counts the expired item.
  EXPECT_EQ(all.body, json({{"totalMonitored", 10},
                            {"expiringIn3Months", 8},
                            {"expiringIn2Months", 7},
                            {"expiringIn1Month", 5},
                            {"expiringIn2Weeks", 4},
                            {"expiringIn1Week", 2},
                            {"expired", 1}}));
  // Lekki monitors only d91, which falls in no window.
  auto lekki = shop.get("/inventory/expiry/summary?branchId=" + second_branch).body;
  EXPECT_EQ(lekki["totalMonitored"], 1);
  EXPECT_EQ(lekki["expiringIn3Months"], 0);

  // Writing expired stock off keeps it monitored with nothing left.
  auto expired = shop.get("/inventory/expiry?range=expired").body["data"][0];
  // A reset to 0 is the write-off. The item stays in the expired list, now with a total quantity
  // of 0.
  auto off = shop.post("/inventory/" + expired["_id"].get<std::string>() + "/adjust-stock",
                       {{"adjustmentType", "reset"}, {"quantity", 0}, {"reason", "Marked as removed (expired)"}});
  ASSERT_EQ(off.status, 201);
  EXPECT_EQ(shop.get("/inventory/expiry?range=expired").body["data"][0]["totalQuantity"], 0);

  Shop other(server, server.createBusiness("Shop B"));
  EXPECT_EQ(other.get("/inventory/expiry/summary").body["totalMonitored"], 0);
  EXPECT_EQ(other.get("/inventory/expiry").body["meta"]["total"], 0);
}

// The cards come from counts kept per expiry day and branch; after every kind of item write
// they must equal the lists' totals, which count the items themselves.
TEST_F(ExpiryRoutes, SummaryEqualsTheListsAfterEveryItemWrite) {
  // Each summary card is paired with the range whose list total it must equal; "all" pairs with
  // totalMonitored.
  const std::vector<std::pair<std::string, std::string>> cards = {
      {"totalMonitored", "all"}, {"expired", "expired"},        {"expiringIn1Week", "1w"},
      {"expiringIn2Weeks", "2w"}, {"expiringIn1Month", "1m"},   {"expiringIn2Months", "2m"},
      {"expiringIn3Months", "3m"}};
  // For the whole business and for each branch, every card must equal its list's meta.total.
  // limit=1 is enough because only the total is read. With no branch, the query string is just "?"
  // and the lists get a trailing "&".
  auto check = [&](const std::string& after) {
    for (const std::string branch : {std::string(), shop.branch, second_branch}) {
      const std::string narrow = branch.empty() ? "" : "branchId=" + branch;
      auto summary = shop.get("/inventory/expiry/summary?" + narrow).body;
      for (const auto& [card, range] : cards) {
        auto list = shop.get("/inventory/expiry?limit=1&range=" + range + "&" + narrow).body;
        EXPECT_EQ(summary[card], list["meta"]["total"]) << after << ", " << card << " " << narrow;
      }
    }
  };
  const auto today = domain::business_today();
  auto day = [&](int offset) { return domain::format_day(today + std::chrono::days{offset}); };
  // Search may return items whose names only contain the term, so this picks the exact name match.
  // It reports a failure and returns an empty id if none matches.
  auto id_of = [&](const std::string& name) {
    auto res = shop.get("/inventory?limit=100&search=" + name);
    for (const auto& item : res.body["data"])
      if (item["name"] == name) return item["_id"].get<std::string>();
    ADD_FAILURE() << "no item " << name;
    return std::string();
  };
  check("at first");
  // This adds one item in the 1w window on the main branch and one expired item on the second
  // branch.
  shop.item("fresh", {{"expiryDate", day(5)}});
  shop.item("stale", {{"expiryDate", day(-1)}, {"branchId", second_branch}});
  check("after adding dated items");
  // Moving fresh from day 5 to day 45 takes it out of 1w, 2w and 1m but keeps it in 2m and 3m.
  EXPECT_EQ(shop.patch("/inventory/" + id_of("fresh"), {{"expiryDate", day(45)}}).status, 200);
  check("after changing a date");
  // A branch move must shift d7's count from one branch's cards to the other's while the business
  // total stays the same.
  EXPECT_EQ(shop.patch("/inventory/" + id_of("d7"), {{"branchId", second_branch}}).status, 200);
  check("after moving an item to another branch");
  // Clearing a date must drop the item from the monitored counts; giving one must add it.
  EXPECT_EQ(shop.patch("/inventory/" + id_of("d0"), {{"expiryDate", nullptr}}).status, 200);
  EXPECT_EQ(shop.patch("/inventory/" + id_of("undated"), {{"expiryDate", day(2)}}).status, 200);
  check("after clearing one date and giving another item one");
  EXPECT_EQ(shop.del("/inventory/" + id_of("stale")).status, 200);
  // With both expired items deleted, the expired card ends at 0.
  EXPECT_EQ(shop.del("/inventory/" + id_of("d-3")).status, 200);
  check("after deleting dated items");
  EXPECT_EQ(shop.get("/inventory/expiry/summary").body["expired"], 0);
}

TEST_F(ExpiryRoutes, NeedsTheExpiryPermission) {
  // view_inventory alone does not open the expiry endpoints; view_expiry does.
  auto viewer = server.createStaff(shop.account, "viewer@a.test", {{"view_inventory", true}});
  auto keeper = server.createStaff(shop.account, "keeper@a.test", {{"view_expiry", true}});
  EXPECT_EQ(server.get("/inventory/expiry", viewer.access_token).status, 403);
  EXPECT_EQ(server.get("/inventory/expiry/summary", viewer.access_token).status, 403);
  EXPECT_EQ(server.get("/inventory/expiry", keeper.access_token).status, 200);
  EXPECT_EQ(server.get("/inventory/expiry/summary", keeper.access_token).status, 200);
}

// With manage_expiry alone a user may write off dated stock, and nothing else.
TEST_F(ExpiryRoutes, WriteOffRightReachesOnlyAResetToZeroOfDatedStock) {
  // The writer holds the expiry rights only, with no inventory permission.
  auto writer = server.createStaff(shop.account, "writer@a.test", {{"view_expiry", true}, {"manage_expiry", true}});
  auto id_of = [&](const std::string& name) {
    auto res = shop.get("/inventory?limit=100&search=" + name);
    for (const auto& item : res.body["data"])
      if (item["name"] == name) return item["_id"].get<std::string>();
    ADD_FAILURE() << "no item " << name;
    return std::string();
  };
  const std::string expired = id_of("d-3"), undated = id_of("undated");
  auto adjust = [&](const std::string& id, const std::string& type, double quantity) {
    return server.post("/inventory/" + id + "/adjust-stock",
                       {{"adjustmentType", type}, {"quantity", quantity}, {"reason", "Marked as removed (expired)"}},
                       writer.access_token);
  };

  struct Case {
    std::string what, id, type;
    double quantity;
    int status;
  };
  // Only a reset to 0 of the dated, expired item passes. The same reset on undated stock is
  // refused, as are other figures and every other adjustment type.
  const std::vector<Case> cases = {
      {"a reset of undated stock", undated, "reset", 0, 403},
      {"a reset to another figure", expired, "reset", 4, 403},
      {"a decrease", expired, "decrease", 1, 403},
      {"an increase", expired, "increase", 1, 403},
      {"the write-off", expired, "reset", 0, 201},
  };
  for (const auto& c : cases) EXPECT_EQ(adjust(c.id, c.type, c.quantity).status, c.status) << c.what;

  EXPECT_EQ(data_of(shop.get("/inventory/" + expired).body)["totalQuantity"], 0);
  // The undated item still holds the 10 units the fixture gave it.
  EXPECT_EQ(data_of(shop.get("/inventory/" + undated).body)["totalQuantity"], 10) << "refused writes change nothing";

  // Viewing expiry without manage_expiry cannot write anything off.
  auto viewer = server.createStaff(shop.account, "viewer@a.test", {{"view_expiry", true}});
  EXPECT_EQ(server.post("/inventory/" + expired + "/adjust-stock",
                        {{"adjustmentType", "reset"}, {"quantity", 0}, {"reason", "x"}}, viewer.access_token)
                .status,
            403);
  // The owner's own token is accepted for a reset of undated stock.
  EXPECT_EQ(shop.post("/inventory/" + undated + "/adjust-stock",
                      {{"adjustmentType", "reset"}, {"quantity", 0}, {"reason", "Count"}})
                .status,
            201)
      << "manage_inventory resets any item";
}
