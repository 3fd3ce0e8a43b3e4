// The demo shop's stock as the owner first sees it: every expiry card, filter and analytics page
// has figures in both branches.
#include <gtest/gtest.h>

#include "app/seed_demo.hpp"
#include "mail/mailer.hpp"
#include "stock_fixture.hpp"

using namespace kudiro::stock_test;
namespace app = kudiro::app;

TEST(DemoStockSeed, EveryExpiryWindowAndBothBranchesHaveFigures) {
  TestServer server;
  kudiro::mail::OutboxMailer mailer(server.data_dir() / "outbox");
  {
    auto db = server.service().database().acquire();
    ASSERT_TRUE(app::seed_demo(*db, mailer, {}, server.data_dir() / "uploads").has_value());
  }
  auto owner = server.signIn(app::kDemoOwnerEmail, "demo-owner-1");
  // A non-200 answer is recorded as a failure, but the body is still returned, so the loop goes on
  // and checks the remaining branches and pages.
  auto get = [&](const std::string& path) {
    auto res = server.get(path, owner.access_token);
    EXPECT_EQ(res.status, 200) << path << ": " << res.raw;
    return res.body;
  };

  auto branches = data_of(get("/branches"));
  int stocked = 0;
  for (const auto& branch : branches) {
    // The demo's suspended branch is empty on purpose.
    if (branch.value("status", "") == "suspended" || branch.value("branchName", "") == "Ikeja Branch") continue;
    ++stocked;
    const std::string id = branch["_id"];
    auto s = get("/inventory/expiry/summary?branchId=" + id);
    EXPECT_GE(s["expired"], 3) << id;
    EXPECT_GE(s["expiringIn1Week"], 3) << id;
    // Every wider window holds more than the one inside it.
    EXPECT_GT(s["expiringIn2Weeks"], s["expiringIn1Week"]) << id;
    EXPECT_GT(s["expiringIn1Month"], s["expiringIn2Weeks"]) << id;
    EXPECT_GT(s["expiringIn2Months"], s["expiringIn1Month"]) << id;
    EXPECT_GT(s["expiringIn3Months"], s["expiringIn2Months"]) << id;
    // Strictly greater means at least one monitored item expires later than three months from now.
    // For example, with 3 expired and 20 within three months, totalMonitored must be at least 24.
    EXPECT_GT(s["totalMonitored"], s["expiringIn3Months"].get<int>() + s["expired"].get<int>()) << id;
    EXPECT_FALSE(get("/inventory/analytics/stock?branchId=" + id)["items"].empty()) << id;
    EXPECT_FALSE(get("/sales/analytics/available-items?branchId=" + id)["items"].empty()) << id;
  }
  // Exactly two branches must remain after the skips, so every other branch in the demo holds
  // stock.
  EXPECT_EQ(stocked, 2);

  int written_off = 0;
  auto expired = get("/inventory/expiry?range=expired&limit=100");
  for (const auto& item : expired["data"]) {
    auto history = data_of(get("/inventory/" + item["_id"].get<std::string>() + "/history"));
    // Items with no history, or whose first history entry has any other reason, are expired but
    // were not written off, and they are not counted.
    if (history.empty() || history[0]["reason"] != "Marked as removed (expired)") continue;
    EXPECT_EQ(item["totalQuantity"], 0) << item["name"];
    ++written_off;
  }
  // Exactly two expired items were written off by the seed, and each of them must now stand at
  // zero quantity.
  EXPECT_EQ(written_off, 2);

  auto categories = get("/categories/business");
  int inactive = 0, empty = 0;
  for (const auto& c : categories) {
    if (c["isActive"] == false) ++inactive;
    // limit=1 is enough because only meta.total is read, and a total of 0 marks a category that
    // has no items.
    auto items = get("/inventory?limit=1&category=" + c["_id"].get<std::string>());
    if (items["meta"]["total"] == 0) ++empty;
  }
  // Exactly one category is seeded as inactive, and at least one category is left with no items in
  // it.
  EXPECT_EQ(inactive, 1);
  EXPECT_GE(empty, 1);
}
