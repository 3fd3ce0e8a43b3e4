// A business removed with everything it holds: its staff, sales, stock, debts and log go with
// it, and the shop beside it carries on as before. The rows that remember departed staff for
// queued sales must not stand in the way, nor outlive the business they belong to.
#include <gtest/gtest.h>

#include "app/seed_demo.hpp"
#include "mail/mailer.hpp"
#include "support/test_server.hpp"

namespace app = kudiro::app;
using kudiro::test_support::TestServer;

namespace {

std::int64_t count_of(kudiro::storage::Database& db, std::string_view sql, const std::string& business_id) {
  auto q = db.prepare(sql);
  q.args(business_id);
  return q.step() ? q.i64(0) : -1;
}

}  // namespace

TEST(BusinessRemoval, TakesStaffAndFormerStaffWithItAndLeavesTheOtherShopWhole) {
  TestServer server;
  auto other = server.signInAsOwner();
  auto other_cashier = server.createStaff(other, "cashier@other.test", {{"create_sales", true}});
  ASSERT_EQ(server.del("/users/" + other_cashier.user_id, other.access_token).status, 200);

  kudiro::mail::OutboxMailer mailer(server.data_dir() / "outbox");
  {
    auto db = server.service().database().acquire();
    auto demo = app::seed_demo(*db, mailer, {}, server.data_dir() / "uploads");
    ASSERT_TRUE(demo.has_value());
    // A departed cashier of the demo shop, so both kinds of member are there to be removed.
    db->prepare("DELETE FROM users WHERE id = ?1").args(demo->cashier_id).run();
    ASSERT_EQ(count_of(*db, "SELECT count(*) FROM former_members WHERE business_id = ?1", demo->business_id), 1);

    db->prepare("DELETE FROM businesses WHERE id = ?1").args(demo->business_id).run();

    for (auto sql : {"SELECT count(*) FROM users WHERE business_id = ?1",
                     "SELECT count(*) FROM former_members WHERE business_id = ?1",
                     "SELECT count(*) FROM sales WHERE business_id = ?1",
                     "SELECT count(*) FROM inventory_items WHERE business_id = ?1",
                     "SELECT count(*) FROM expenses WHERE business_id = ?1",
                     "SELECT count(*) FROM list_versions WHERE business_id = ?1",
                     "SELECT count(*) FROM list_changes WHERE business_id = ?1"}) {
      EXPECT_EQ(count_of(*db, sql, demo->business_id), 0) << sql;
    }
    EXPECT_EQ(count_of(*db, "SELECT count(*) FROM former_members WHERE business_id = ?1", other.business_id), 1);
  }
  auto again = server.signIn(other.email, other.password);
  EXPECT_EQ(server.get("/users", again.access_token).status, 200);
}
