// The owner's session sends sales other staff left queued on its till: `cashierId` books such
// a sale under the cashier who rang it up, and only the owner may name someone else.
#include <gtest/gtest.h>

#include "sales_fixture.hpp"

using namespace kudiro::sales_test;

namespace {

// Reads up to 100 audit entries as the owner and returns the first whose action starts with
// "Recorded sale ", the invoice number and a space. The trailing space keeps one invoice from
// matching a longer number that begins with it. If nothing matches it returns a null json, which
// callers check with is_null.
json audit_entry_of(TestServer& server, const Account& owner, const std::string& invoice) {
  auto log = server.get("/audit-logs?limit=100", owner.access_token).body["data"];
  for (const auto& e : log)
    if (e["action"].get<std::string>().rfind("Recorded sale " + invoice + " ", 0) == 0) return e;
  return nullptr;
}

}  // namespace

// Every case posts a one-piece soap sale with cashierId set. A cashier naming itself therefore
// goes through the same check as the owner naming someone else.
TEST(SalesForStaffHttp, CashierIdBooksTheSaleUnderAMemberAndOnlyTheOwnerMayNameAnother) {
  TestServer server;
  Account owner = server.signInAsOwner();
  Shop shop(server, owner);
  json soap = shop.item("Soap", {{"quantityInPiece", 50}});
  Account ada = server.createStaff(owner, "ada@test.kudiro", {{"create_sales", true}});
  Account bayo = server.createStaff(owner, "bayo@test.kudiro", {{"create_sales", true}});
  Account disabled = server.createStaff(owner, "disabled@test.kudiro", {{"create_sales", true}});
  Account deleted = server.createStaff(owner, "deleted@test.kudiro", {{"create_sales", true}});
  // This member belongs to a second business, so naming it from this shop must be refused.
  Account elsewhere = server.createStaff(server.createBusiness("Other Shop"), "elsewhere@test.kudiro",
                                         {{"create_sales", true}});
  // The disabling and the deletion both happen before any sale is sent. The cases expect the owner
  // can still book sales under both of these members.
  ASSERT_EQ(server.patch("/users/" + disabled.user_id + "/disable", json::object(), owner.access_token).status, 200);
  ASSERT_EQ(server.del("/users/" + deleted.user_id, owner.access_token).status, 200);

  struct Case {
    const char* what;
    const Account& sender;
    std::string cashier_id;
    int status;
    std::string booked_as;  // the cashier's name on the sale when it is booked
  } cases[] = {
      {"owner for an active cashier", owner, ada.user_id, 201, "Staff ada@test.kudiro"},
      {"owner for a disabled cashier", owner, disabled.user_id, 201, "Staff disabled@test.kudiro"},
      {"owner for a deleted cashier", owner, deleted.user_id, 201, "Staff deleted@test.kudiro"},
      {"owner naming itself", owner, owner.user_id, 201, "Test Shop A Owner"},
      {"cashier naming itself", ada, ada.user_id, 201, "Staff ada@test.kudiro"},
      {"owner for another business's member", owner, elsewhere.user_id, 400, ""},
      {"owner for nobody", owner, "0123456789abcdef01234567", 400, ""},
      {"owner for a malformed id", owner, "'; DROP TABLE sales; --", 400, ""},
      {"cashier naming another cashier", ada, bayo.user_id, 400, ""},
      {"cashier naming the owner", ada, owner.user_id, 400, ""},
  };
  // Counts the accepted cases, which is 5 with the table as written. The sale count and stock at
  // the end are checked against this figure.
  int booked = 0;
  for (const auto& c : cases) {
    json body = sale_request(shop, {line(soap, 1, "piece", 100)}, {{"cashierId", c.cashier_id}});
    auto res = server.post("/sales", body, c.sender.access_token);
    // ASSERT ends the whole test at the first wrong status, so no later case runs on an unexpected
    // state.
    ASSERT_EQ(res.status, c.status) << c.what << ": " << res.raw;
    if (c.status == 201) {
      ++booked;
      json sale = data_of(res.body);
      // The answer expands cashierId into an object holding the member's _id and display name. The
      // salesperson field repeats that same name.
      EXPECT_EQ(sale["cashierId"]["_id"], c.cashier_id) << c.what;
      EXPECT_EQ(sale["cashierId"]["name"], c.booked_as) << c.what;
      EXPECT_EQ(sale["salesperson"], c.booked_as) << c.what;
    } else {
      // Refusals give their reasons as an array under message.
      EXPECT_TRUE(res.body["message"].is_array()) << c.what;
    }
  }
  // A refused sale took nothing: one sale and one piece per booked case.
  EXPECT_EQ(shop.get("/sales").body["meta"]["total"], booked);
  // Soap began with 50 pieces and each booked sale takes one, so 5 booked cases leave 45.
  EXPECT_DOUBLE_EQ(data_of(shop.get("/inventory/" + soap["_id"].get<std::string>()).body)["totalQuantity"], 50 - booked);
}

TEST(SalesForStaffHttp, RefusalsSayWhatIsWrong) {
  TestServer server;
  Account owner = server.signInAsOwner();
  Shop shop(server, owner);
  json soap = shop.item("Soap");
  Account ada = server.createStaff(owner, "ada@test.kudiro", {{"create_sales", true}});
  Account bayo = server.createStaff(owner, "bayo@test.kudiro", {{"create_sales", true}});

  auto by_cashier = server.post("/sales", sale_request(shop, {line(soap, 1, "piece", 100)}, {{"cashierId", bayo.user_id}}),
                                ada.access_token);
  ASSERT_EQ(by_cashier.status, 400);
  // A cashier naming another member and an id that names no member get different wording.
  EXPECT_EQ(by_cashier.body["message"][0], "Only the business owner can record a sale for another cashier.");
  auto unknown = server.post("/sales", sale_request(shop, {line(soap, 1, "piece", 100)}, {{"cashierId", "nobody"}}),
                             owner.access_token);
  ASSERT_EQ(unknown.status, 400);
  // A value not even shaped like an id still gets the message about membership.
  EXPECT_EQ(unknown.body["message"][0], "cashierId does not name a member of this business");
}

TEST(SalesForStaffHttp, TheAuditLogSaysTheOwnerSentACashiersSale) {
  TestServer server;
  Account owner = server.signInAsOwner();
  Shop shop(server, owner);
  json soap = shop.item("Soap");
  Account ada = server.createStaff(owner, "ada@test.kudiro", {{"create_sales", true}});
  // Ada is disabled before the owner sends her sale, so the entry checked is for a sale booked
  // under a disabled member.
  ASSERT_EQ(server.patch("/users/" + ada.user_id + "/disable", json::object(), owner.access_token).status, 200);

  json sent = data_of(shop.post("/sales", sale_request(shop, {line(soap, 2, "piece", 150)}, {{"cashierId", ada.user_id}})).body);
  json own = data_of(shop.post("/sales", sale_request(shop, {line(soap, 1, "piece", 100)})).body);

  json entry = audit_entry_of(server, owner, sent["invoiceNo"]);
  ASSERT_FALSE(entry.is_null());
  // The entry is kept under the owner who sent the request, while its action text names the
  // cashier.
  EXPECT_EQ(entry["userId"]["email"], owner.email);
  EXPECT_NE(entry["action"].get<std::string>().find("rung up by Staff ada@test.kudiro, sent from the owner's session"),
            std::string::npos)
      << entry["action"];
  json plain = audit_entry_of(server, owner, own["invoiceNo"]);
  ASSERT_FALSE(plain.is_null());
  // The owner's own sale, sent without cashierId, carries no such wording.
  EXPECT_EQ(plain["action"].get<std::string>().find("rung up by"), std::string::npos) << plain["action"];
}

TEST(SalesForStaffHttp, TheOwnerReplayingACashiersKeyGetsTheSaleTheCashierBooked) {
  TestServer server;
  Account owner = server.signInAsOwner();
  Shop shop(server, owner);
  json soap = shop.item("Soap", {{"quantityInPiece", 10}});
  Account ada = server.createStaff(owner, "ada@test.kudiro", {{"create_sales", true}});
  // The till names its cashier from the first try, so a lost answer replayed by the owner is the same request.
  json body = sale_request(shop, {line(soap, 2, "piece", 100)}, {{"cashierId", ada.user_id}});
  // Ada sends first, under an idempotency key, and gets a newly recorded sale.
  auto first = server.request("POST", "/sales", body, ada.access_token, {{"Idempotency-Key", "queued-by-ada"}});
  ASSERT_EQ(first.status, 201) << first.raw;
  // Ada is disabled between the two tries, and the replay still answers with the stored sale.
  ASSERT_EQ(server.patch("/users/" + ada.user_id + "/disable", json::object(), owner.access_token).status, 200);

  // The same key and body come again from the owner's session, as when a queued sale is resent
  // after its answer was lost.
  auto replay = server.request("POST", "/sales", body, owner.access_token, {{"Idempotency-Key", "queued-by-ada"}});
  EXPECT_EQ(replay.status, 201) << replay.raw;
  EXPECT_EQ(replay.header("Idempotent-Replayed"), "true");
  // The replay repeats the first answer as equal json and records no second sale. It takes no more
  // stock either: 10 pieces less 2 leaves 8.
  EXPECT_EQ(replay.body, first.body);
  EXPECT_EQ(shop.get("/sales").body["meta"]["total"], 1);
  EXPECT_DOUBLE_EQ(data_of(shop.get("/inventory/" + soap["_id"].get<std::string>()).body)["totalQuantity"], 8);
}
