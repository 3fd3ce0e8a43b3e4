// The owner's session also sends the writes its staff left queued on its till. Every queued write
// that records who made it (a tailoring sale's cashier, an expense's maker, a debt's entries, a
// stock movement's user) names its maker, and the same rule holds on each: staff may name only
// themselves, the owner any member of the business or one who left it since, and the audit log
// says when the owner's session sent it for someone else.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "sales_fixture.hpp"

using namespace kudiro::sales_test;

namespace {

// Every staff member gets every permission these routes need, so any refusal below comes from the
// naming rule and not from a missing permission.
const json kEveryWrite = {{"create_sales", true}, {"manage_expenses", true}, {"manage_debtors", true},
                          {"manage_inventory", true}, {"view_debtors", true}};

struct Route {
  const char* what;
  // The body field that names the maker: cashierId on sales, recordedBy on the other writes.
  const char* field;
  // Sends the write as `sender`, with `named` laid over its body.
  std::function<Response(const Account& sender, const json& named, const httplib::Headers& headers)> send;
  // The member the answer records the write under; nullopt where the answer does not show it.
  std::function<std::optional<std::string>(const json& answer)> recorded_under;
};

std::string id_at(const json& value) { return value.get<std::string>(); }

// Reads the single entry of a one-entry audit page. It returns an empty string when the log is
// empty, so comparing before and after still works.
std::string newest_audit_action(TestServer& server, const Account& owner) {
  auto log = server.get("/audit-logs?limit=1", owner.access_token).body["data"];
  return log.empty() ? "" : log[0]["action"].get<std::string>();
}

class WritesForStaff : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so the server has to come before owner, and
  // owner before shop and the staff accounts.
  TestServer server;
  Account owner = server.signInAsOwner();
  Shop shop{server, owner};
  Account ada = server.createStaff(owner, "ada@test.kudiro", kEveryWrite);
  Account bayo = server.createStaff(owner, "bayo@test.kudiro", kEveryWrite);
  // This member is deleted in SetUp, so it stands for someone who has left the business.
  Account gone = server.createStaff(owner, "gone@test.kudiro", kEveryWrite);
  // This member belongs to a different business, so naming it must be refused.
  Account elsewhere = server.createStaff(server.createBusiness("Other Shop"), "elsewhere@test.kudiro", kEveryWrite);
  json soap = shop.item("Soap", {{"quantityInPiece", 500}});
  // The expiry date and the small stock make this the item for the write-off route.
  json milk = shop.item("Expired milk", {{"quantityInPiece", 3}, {"expiryDate", "2026-01-01"}});
  json lace;
  json debt;

  void SetUp() override {
    // The deletion has to succeed for the "deleted member" cases to mean anything.
    ASSERT_EQ(server.del("/users/" + gone.user_id, owner.access_token).status, 200);
    // The tailoring-sale route needs an item from the fashion inventory, which answers through
    // data_of.
    auto made = shop.post("/fashion/inventory", {{"name", "Lace"}, {"category", "fabric"}, {"unit", "yard"},
                                                 {"quantity", 500}, {"buyingPrice", 3000}, {"sellingPrice", 5000}});
    ASSERT_EQ(made.status, 201) << made.raw;
    lace = data_of(made.body);
    // The repayment and addition routes both work on this one debt, so its entries build up across
    // cases. Each of them moves only 10 against 1000000.
    auto owed = shop.post("/debts", {{"type", "RECEIVABLE"}, {"partyName", "Chinedu Stores"}, {"amount", 1000000},
                                     {"dateIncurred", "2026-03-01"}});
    ASSERT_EQ(owed.status, 201) << owed.raw;
    debt = owed.body["data"];
  }

  // The body is taken by value, and named is laid over it with update. A key present in both takes
  // its value from named.
  Response post(const Account& sender, const std::string& path, json body, const json& named,
                const httplib::Headers& headers = {}) {
    body.update(named);
    return server.request("POST", path, body, sender.access_token, headers);
  }
  Response patch(const Account& sender, const std::string& path, json body, const json& named,
                 const httplib::Headers& headers = {}) {
    body.update(named);
    return server.request("PATCH", path, body, sender.access_token, headers);
  }

  // Must run after SetUp, because the paths and the captured fixture members need the ids that
  // SetUp fills in.
  std::vector<Route> routes() {
    const std::string debt_path = "/debts/" + id_at(debt["_id"]);
    const std::string soap_path = "/inventory/" + id_at(soap["_id"]);
    // The entry the write just appended is the last one in the debt's entries.
    auto newest_entry = [](const json& answer) -> std::optional<std::string> {
      return id_at(answer["data"]["entries"].back()["recordedBy"]["_id"]);
    };
    return {
        {"sale", "cashierId",
         [=, this](const Account& s, const json& n, const httplib::Headers& h) {
           return post(s, "/sales", sale_request(shop, {line(soap, 1, "piece", 100)}), n, h);
         },
         [](const json& answer) -> std::optional<std::string> { return id_at(data_of(answer)["cashierId"]["_id"]); }},
        {"tailoring sale", "cashierId",
         [=, this](const Account& s, const json& n, const httplib::Headers& h) {
           json line = {{"inventoryId", lace["_id"]}, {"name", "Lace"}, {"category", "fabric"},
                        {"quantity", 1}, {"unit", "yard"}, {"sellingPrice", 5000}, {"discount", 0}};
           return post(s, "/fashion/sales", {{"items", {line}}, {"paymentMethod", "cash"}}, n, h);
         },
         [](const json& answer) -> std::optional<std::string> { return id_at(data_of(answer)["cashierId"]["_id"]); }},
        {"expense", "recordedBy",
         [=, this](const Account& s, const json& n, const httplib::Headers& h) {
           return post(s, "/expenses", {{"title", "Diesel"}, {"amount", 100}, {"category", "utility"},
                                        {"date", "2026-03-01"}, {"branchId", shop.branch}}, n, h);
         },
         [](const json& answer) -> std::optional<std::string> { return id_at(answer["data"]["createdBy"]["_id"]); }},
        {"debt", "recordedBy",
         [=, this](const Account& s, const json& n, const httplib::Headers& h) {
           return post(s, "/debts", {{"type", "RECEIVABLE"}, {"partyName", "Musa"}, {"amount", 500},
                                     {"dateIncurred", "2026-03-01"}}, n, h);
         },
         [](const json&) -> std::optional<std::string> { return std::nullopt; }},
        {"repayment", "recordedBy",
         [=, this](const Account& s, const json& n, const httplib::Headers& h) { return patch(s, debt_path + "/repay", {{"amount", 10}}, n, h); },
         newest_entry},
        {"addition to a debt", "recordedBy",
         [=, this](const Account& s, const json& n, const httplib::Headers& h) { return patch(s, debt_path + "/add-debt", {{"amount", 10}}, n, h); },
         newest_entry},
        {"stock adjustment", "recordedBy",
         [=, this](const Account& s, const json& n, const httplib::Headers& h) {
           return post(s, soap_path + "/adjust-stock", {{"adjustmentType", "decrease"}, {"quantity", 1},
                                                        {"reason", "Damaged"}}, n, h);
         },
         [](const json& answer) -> std::optional<std::string> { return id_at(answer["updatedBy"]["_id"]); }},
        {"write-off", "recordedBy",
         [=, this](const Account& s, const json& n, const httplib::Headers& h) {
           return post(s, "/inventory/" + id_at(milk["_id"]) + "/adjust-stock",
                       {{"adjustmentType", "reset"}, {"quantity", 0}, {"reason", "Expired"}}, n, h);
         },
         [](const json& answer) -> std::optional<std::string> { return id_at(answer["updatedBy"]["_id"]); }},
    };
  }
};

}  // namespace

TEST_F(WritesForStaff, EachQueuedWriteIsRecordedUnderTheMemberItNamesAndOnlyTheOwnerMayNameAnother) {
  struct Case {
    const char* what;
    // Held by reference; the fixture accounts outlive the array.
    const Account& sender;
    std::optional<std::string> named;  // nullopt: the field is left out
    std::string recorded_under;        // empty: refused with a 400
    // "FIELD" is a placeholder. It is replaced with the route's field name followed by not_member,
    // because the message names the field.
    std::string refusal;               // the start of the 400's message
  };
  const std::string not_member = " does not name a member of this business";
  const Case cases[] = {
      {"owner for an active member", owner, ada.user_id, ada.user_id, ""},
      {"owner for a deleted member", owner, gone.user_id, gone.user_id, ""},
      {"owner naming itself", owner, owner.user_id, owner.user_id, ""},
      {"member naming itself", ada, ada.user_id, ada.user_id, ""},
      {"member naming nobody", ada, std::nullopt, ada.user_id, ""},
      {"member naming another member", ada, bayo.user_id, "", "Only the business owner can record"},
      {"member naming the owner", ada, owner.user_id, "", "Only the business owner can record"},
      {"owner for another business's member", owner, elsewhere.user_id, "", "FIELD"},
      {"owner for an unknown id", owner, "0123456789abcdef01234567", "", "FIELD"},
      {"owner for a hostile id", owner, "'; DROP TABLE users; --", "", "FIELD"},
  };
  // Every route runs every case on the same fixture, so the writes add up, and each case reads the
  // newest audit entry.
  for (const auto& route : routes()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(route.what) + ": " + c.what);
      json named = c.named ? json{{route.field, *c.named}} : json::object();
      auto res = route.send(c.sender, named, {});
      if (c.recorded_under.empty()) {
        ASSERT_EQ(res.status, 400) << res.raw;
        // With "FIELD" on a sale this becomes "cashierId does not name a member of this business".
        std::string refusal = c.refusal == "FIELD" ? std::string(route.field) + not_member : c.refusal;
        // The message is an array, and rfind(..., 0) == 0 checks that its first element starts
        // with the refusal.
        EXPECT_EQ(res.body["message"][0].get<std::string>().rfind(refusal, 0), 0u) << res.raw;
        continue;
      }
      // PATCH routes answer 200 and POST routes 201, so either counts as accepted.
      ASSERT_TRUE(res.status == 200 || res.status == 201) << res.raw;
      if (auto under = route.recorded_under(res.body)) {
        EXPECT_EQ(*under, c.recorded_under);
      }
      // The audit entry is the sender's, and says when the owner's session sent it for someone else.
      std::string action = newest_audit_action(server, owner);
      // True only when the owner names ada or gone. The owner naming itself and a member naming
      // itself or nobody are all recorded under the sender.
      bool for_someone_else = c.recorded_under != c.sender.user_id;
      EXPECT_EQ(action.find("sent from the owner's session") != std::string::npos, for_someone_else) << action;
      if (for_someone_else) {
        EXPECT_NE(action.find("by Staff "), std::string::npos) << action;
      }
    }
  }
}

TEST_F(WritesForStaff, ARefusedWriteChangesNothing) {
  // Takes the stock before the refused adjustment so that a partial change would show up.
  json before = data_of(shop.get("/inventory/" + id_at(soap["_id"])).body);
  auto res = post(ada, "/inventory/" + id_at(soap["_id"]) + "/adjust-stock",
                  {{"adjustmentType", "decrease"}, {"quantity", 5}, {"reason", "Damaged"}}, {{"recordedBy", bayo.user_id}});
  ASSERT_EQ(res.status, 400) << res.raw;
  json after = data_of(shop.get("/inventory/" + id_at(soap["_id"])).body);
  EXPECT_EQ(after["totalQuantity"], before["totalQuantity"]);
  // No expense exists before the attempt, so a total of 0 afterwards shows that nothing was
  // written.
  EXPECT_EQ(shop.get("/expenses").body["meta"]["total"], 0);
  // A number in recordedBy is refused just like an id that names no member.
  EXPECT_EQ(post(ada, "/expenses", {{"title", "Diesel"}, {"amount", 100}, {"category", "utility"}, {"date", "2026-03-01"},
                        {"branchId", shop.branch}},
                 {{"recordedBy", 42}})
                .status,
            400);
  EXPECT_EQ(shop.get("/expenses").body["meta"]["total"], 0);
}

// A member's write that reached the service but whose answer was lost, resent later from the
// owner's session naming that member, is the same write: it gets the first answer and is not
// booked again, whether or not the first try named its maker.
TEST_F(WritesForStaff, TheOwnersResendOfAMembersWriteGetsTheFirstAnswer) {
  // Each route and variant gets its own key, so no two first tries share one.
  int key_number = 0;
  for (const auto& route : routes()) {
    for (bool first_named : {false, true}) {
      SCOPED_TRACE(std::string(route.what) + (first_named ? ", first try named its maker" : ", first try named nobody"));
      httplib::Headers key = {{"Idempotency-Key", "lost-answer-" + std::to_string(++key_number)}};
      json maker = {{route.field, ada.user_id}};
      // ada sends first, either naming herself or naming nobody. Both are recorded under her.
      auto first = route.send(ada, first_named ? maker : json::object(), key);
      ASSERT_TRUE(first.status == 200 || first.status == 201) << first.raw;
      std::string audit_after_first = newest_audit_action(server, owner);

      // The owner resends under the same key, naming ada. The service treats this as the same
      // request whether or not the first try named ada.
      auto resend = route.send(owner, maker, key);
      EXPECT_EQ(resend.status, first.status) << resend.raw;
      EXPECT_EQ(resend.header("Idempotent-Replayed"), "true");
      EXPECT_EQ(resend.body, first.body);
      // An unchanged newest audit entry shows the replay wrote nothing.
      EXPECT_EQ(newest_audit_action(server, owner), audit_after_first) << "the resend wrote again";

      // Naming someone else under the same key is another request.
      auto other = route.send(owner, {{route.field, bayo.user_id}}, key);
      // A body that names bayo differs from the one stored under the key, so it is answered with
      // 422 instead of being replayed.
      EXPECT_EQ(other.status, 422) << other.raw;
    }
  }
}
