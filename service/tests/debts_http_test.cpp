// Debts over HTTP: recording by hand, repayments and additions with the same
// arithmetic the client shows while they are queued, their history, access by
// type, replays under one key, and the sale a receivable came from.
#include <gtest/gtest.h>

#include <map>

#include "sales_fixture.hpp"

using namespace kudiro::sales_test;

namespace {

// Builds a valid debt body for the given type and amount; keys in extra replace or add to the
// defaults.
json debt_body(const std::string& type, double amount, const json& extra = json::object()) {
  json body = {{"type", type},
               {"partyName", "Chinedu Stores"},
               {"amount", amount},
               {"dateIncurred", "2026-03-01"},
               {"dueDate", "2026-03-31"},
               {"note", "Ten bags of rice"}};
  body.update(extra);
  return body;
}

json record_debt(Shop& shop, const std::string& type, double amount) {
  auto res = shop.post("/debts", debt_body(type, amount));
  EXPECT_EQ(res.status, 201) << res.raw;
  // Created debts come back under data.
  return res.body["data"];
}

std::string path_of(const json& debt, const std::string& rest = "") {
  return "/debts/" + debt["_id"].get<std::string>() + rest;
}

// Sends a repayment or an addition as PATCH /debts/{id}/repay or /add-debt, dated 2026-03-05,
// after the default dateIncurred. The Idempotency-Key header goes out only when a key is given.
Response entry(Shop& shop, const json& debt, const std::string& what, double amount,
               const std::string& key = "") {
  json body = {{"amount", amount}, {"date", "2026-03-05"}, {"note", "by transfer"}};
  httplib::Headers headers;
  if (!key.empty()) headers.emplace("Idempotency-Key", key);
  return shop.server.request("PATCH", path_of(debt, "/" + what), body, shop.token(), headers);
}

}  // namespace

TEST(DebtsHttp, RepaymentsAndAdditionsMoveTheFiguresAsTheClientShowsThem) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  // One call to entry and the figures the response must show after it.
  struct Step {
    const char* what;  // "repay" or "add-debt"
    double amount;
    double total, paid, remaining;
    const char* status;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Each case starts from a new 10,000 receivable. A repayment beyond the total keeps the full
  // paid amount but leaves 0 remaining. An addition raises the total and reopens a paid debt as
  // PARTIALLY_PAID: 10,000 paid then 3,000 added leaves 3,000 of 13,000 remaining.
  const std::vector<Case> cases = {
      {"part repaid", {{"repay", 4000, 10000, 4000, 6000, "PARTIALLY_PAID"}}},
      {"overpaid", {{"repay", 12000, 10000, 12000, 0, "PAID"}}},
      {"added while unpaid", {{"add-debt", 2500, 12500, 0, 12500, "UNPAID"}}},
      {"paid then added", {{"repay", 10000, 10000, 10000, 0, "PAID"}, {"add-debt", 3000, 13000, 10000, 3000, "PARTIALLY_PAID"}}},
      {"part repaid then added then paid off",
       {{"repay", 4000, 10000, 4000, 6000, "PARTIALLY_PAID"},
        {"add-debt", 1000, 11000, 4000, 7000, "PARTIALLY_PAID"},
        {"repay", 7000, 11000, 11000, 0, "PAID"}}},
  };
  for (const auto& c : cases) {
    // A fresh debt per case, so entries from earlier cases do not carry over.
    json debt = record_debt(shop, "RECEIVABLE", 10000);
    EXPECT_EQ(debt["status"], "UNPAID") << c.name;
    for (const auto& s : c.steps) {
      auto res = entry(shop, debt, s.what, s.amount);
      ASSERT_EQ(res.status, 200) << c.name << " " << res.raw;
      const auto& d = res.body["data"];
      EXPECT_DOUBLE_EQ(d["amount"], s.total) << c.name;
      EXPECT_DOUBLE_EQ(d["paidAmount"], s.paid) << c.name;
      EXPECT_DOUBLE_EQ(d["remainingAmount"], s.remaining) << c.name;
      EXPECT_EQ(d["status"], s.status) << c.name;
    }
    auto kept = shop.get(path_of(debt)).body["data"];
    // One history entry per accepted step, with the first step first.
    ASSERT_EQ(kept["entries"].size(), c.steps.size()) << c.name;
    EXPECT_EQ(kept["entries"][0]["type"], std::string(c.steps[0].what) == "repay" ? "REPAYMENT" : "ADDITION");
    EXPECT_DOUBLE_EQ(kept["entries"][0]["amount"], c.steps[0].amount);
    EXPECT_EQ(kept["entries"][0]["date"], "2026-03-05");
    EXPECT_EQ(kept["entries"][0]["note"], "by transfer");
    // The entry records who made it, here the owner.
    EXPECT_EQ(kept["entries"][0]["recordedBy"]["_id"], shop.account.user_id);
  }

  json paid = record_debt(shop, "PAYABLE", 500);
  ASSERT_EQ(entry(shop, paid, "repay", 500).status, 200);
  // A repayment on a debt that is already paid is refused and adds no entry.
  auto again = entry(shop, paid, "repay", 100);
  EXPECT_EQ(again.status, 400);
  EXPECT_EQ(again.body["message"], "This debt is already paid.");
  EXPECT_EQ(shop.get(path_of(paid)).body["data"]["entries"].size(), 1u);
}

TEST(DebtsHttp, RefusesAmountsAndDaysThatAreNotReal) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  struct Case {
    const char* field;
    json value;
    const char* problem;
  };
  // 2026-02-30 and month 13 are well formed but no real day. 2026-02-28 is real but falls before
  // the default dateIncurred of 2026-03-01.
  const std::vector<Case> cases = {
      {"amount", 0, "amount must be greater than 0"},
      {"amount", -5, "amount must be greater than 0"},
      {"amount", "abc", "amount must be a number"},
      {"dateIncurred", "2026-02-30", "dateIncurred must be a real calendar day (YYYY-MM-DD)"},
      {"dueDate", "2026-13-01", "dueDate must be a real calendar day (YYYY-MM-DD)"},
      {"dueDate", "2026-02-28", "dueDate must not be before dateIncurred"},
      {"partyName", "", "partyName must not be empty"},
      {"type", "LOAN", "type must be one of RECEIVABLE, PAYABLE"},
  };
  // Each case breaks a single field of a valid body and must get back exactly that one problem as
  // a one-item array.
  for (const auto& c : cases) {
    auto body = debt_body("PAYABLE", 1000);
    body[c.field] = c.value;
    auto res = shop.post("/debts", body);
    EXPECT_EQ(res.status, 400) << c.field << " " << c.value;
    EXPECT_EQ(res.body["message"], json::array({c.problem})) << c.field << " " << c.value;
  }
  // The due date is optional and comes back null when left out.
  auto no_due = debt_body("PAYABLE", 1000);
  no_due.erase("dueDate");
  auto made = shop.post("/debts", no_due);
  ASSERT_EQ(made.status, 201) << made.raw;
  EXPECT_TRUE(made.body["data"]["dueDate"].is_null());
  json debt = made.body["data"];

  for (const char* what : {"repay", "add-debt"}) {
    // Zero, negative and non-numeric amounts are refused for both kinds of entry.
    for (const auto& bad : {json(0), json(-5), json("abc")}) {
      auto res = shop.server.request("PATCH", path_of(debt, std::string("/") + what), json{{"amount", bad}}, shop.token());
      EXPECT_EQ(res.status, 400) << what << " " << bad;
    }
    // A valid amount with an impossible date fails on the date alone.
    auto res = shop.server.request("PATCH", path_of(debt, std::string("/") + what),
                                   json{{"amount", 10}, {"date", "2026-02-30"}}, shop.token());
    EXPECT_EQ(res.body["message"], json::array({"date must be a real calendar day (YYYY-MM-DD)"})) << what;
  }
  // None of the refused entries changed the debt.
  auto kept = shop.get(path_of(debt)).body["data"];
  EXPECT_DOUBLE_EQ(kept["amount"], 1000);
  EXPECT_TRUE(kept["entries"].empty());
  // A well-formed id that no debt has gives 404.
  EXPECT_EQ(entry(shop, json{{"_id", "0123456789abcdef01234567"}}, "repay", 10).status, 404);
}

TEST(DebtsHttp, ReceivablesNeedTheDebtorKeysWhilePayablesAreOpenToStaff) {
  TestServer server;
  auto owner = server.signInAsOwner();
  Shop shop(server, owner);
  json receivable = record_debt(shop, "RECEIVABLE", 1000);
  json payable = record_debt(shop, "PAYABLE", 1000);

  // Staff with no keys, with view_debtors only, and with both view_debtors and manage_debtors.
  Shop clerk(server, server.createStaff(owner, "clerk@x.test"));
  Shop viewer(server, server.createStaff(owner, "viewer@x.test", {{"view_debtors", true}}));
  Shop keeper(server, server.createStaff(owner, "keeper@x.test", {{"view_debtors", true}, {"manage_debtors", true}}));
  struct Case {
    Shop* who;
    const char* name;
    int list_receivables, list_untyped, read_receivable, write_receivable;
  };
  // Statuses for receivables per key set. Listing, with or without the type, and reading need
  // view_debtors; writing also needs manage_debtors.
  const std::vector<Case> cases = {
      {&clerk, "no keys", 403, 403, 403, 403},
      {&viewer, "view_debtors", 200, 200, 200, 403},
      {&keeper, "manage_debtors", 200, 200, 200, 200},
  };
  for (const auto& c : cases) {
    Shop& s = *c.who;
    EXPECT_EQ(s.get("/debts?type=RECEIVABLE").status, c.list_receivables) << c.name;
    EXPECT_EQ(s.get("/debts").status, c.list_untyped) << c.name;
    EXPECT_EQ(s.get(path_of(receivable)).status, c.read_receivable) << c.name;
    // Creation answers 201 rather than 200 when it is allowed.
    EXPECT_EQ(s.post("/debts", debt_body("RECEIVABLE", 50)).status, c.write_receivable == 200 ? 201 : 403) << c.name;
    EXPECT_EQ(entry(s, receivable, "add-debt", 1).status, c.write_receivable) << c.name;

    // The creditors page asks for nothing: every signed-in user keeps payables.
    EXPECT_EQ(s.get("/debts?type=PAYABLE").status, 200) << c.name;
    EXPECT_EQ(s.get(path_of(payable)).status, 200) << c.name;
    // Each user creates, repays, adds to and deletes a payable of their own.
    json own = s.post("/debts", debt_body("PAYABLE", 50)).body["data"];
    EXPECT_EQ(entry(s, own, "repay", 10).status, 200) << c.name;
    EXPECT_EQ(entry(s, own, "add-debt", 10).status, 200) << c.name;
    EXPECT_EQ(s.del(path_of(own)).status, 200) << c.name;
  }
  // Deleting a receivable needs manage_debtors; view_debtors alone is not enough.
  EXPECT_EQ(clerk.del(path_of(receivable)).status, 403);
  EXPECT_EQ(viewer.del(path_of(receivable)).status, 403);
  EXPECT_EQ(keeper.del(path_of(receivable)).status, 200);
  EXPECT_EQ(keeper.del(path_of(receivable)).status, 200);  // a replayed delete is no failure
  EXPECT_EQ(shop.get(path_of(receivable)).status, 404);

  // Another business sees none of it, whatever its keys.
  Shop other(server, server.createBusiness("Shop B"));
  // Its payable list is empty even though the first shop has payables.
  EXPECT_EQ(other.get("/debts?type=PAYABLE").body["meta"]["total"], 0);
  EXPECT_EQ(other.get(path_of(payable)).status, 404);
  EXPECT_EQ(entry(other, payable, "repay", 10).status, 404);
  // Deleting another business's debt answers 200 like a replayed delete, yet the debt stays, as
  // the next line checks.
  EXPECT_EQ(other.del(path_of(payable)).status, 200);
  EXPECT_EQ(shop.get(path_of(payable)).status, 200);
}

TEST(DebtsHttp, ARepaymentSentTwiceUnderOneKeyIsCountedOnce) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json debt = record_debt(shop, "PAYABLE", 10000);
  // Both sends carry the same key, path and amount.
  auto first = entry(shop, debt, "repay", 4000, "repay-key-1");
  auto second = entry(shop, debt, "repay", 4000, "repay-key-1");
  ASSERT_EQ(first.status, 200) << first.raw;
  ASSERT_EQ(second.status, 200) << second.raw;
  EXPECT_EQ(second.header("Idempotent-Replayed"), "true");
  // The replay returns the first response's body and is marked by the Idempotent-Replayed header.
  EXPECT_EQ(second.body, first.body);
  auto kept = shop.get(path_of(debt)).body["data"];
  EXPECT_DOUBLE_EQ(kept["paidAmount"], 4000);
  // Only one repayment was applied: 4,000 paid and a single entry.
  EXPECT_EQ(kept["entries"].size(), 1u);

  // The same key on another request is a client fault, not a replay.
  EXPECT_EQ(entry(shop, debt, "add-debt", 4000, "repay-key-1").status, 422);
  // A refused try does not use the key up.
  EXPECT_EQ(entry(shop, debt, "add-debt", 0, "add-key-1").status, 400);
  // The key refused with 400 is still free. These two sends count once: 10,000 + 500 = 10,500.
  EXPECT_EQ(entry(shop, debt, "add-debt", 500, "add-key-1").status, 200);
  EXPECT_EQ(entry(shop, debt, "add-debt", 500, "add-key-1").status, 200);
  EXPECT_DOUBLE_EQ(shop.get(path_of(debt)).body["data"]["amount"], 10500);
}

TEST(DebtsHttp, RepayingASalesDebtPaysThatSale) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json rice = carton_item(shop, "Rice");
  // A partial sale of 6,000 with 2,500 paid and a named customer leaves a receivable that is found
  // by its saleId.
  json sale = sell(shop, {line(rice, 1, "carton", 6000)},
                   {{"paymentMethod", "partial"}, {"amountPaid", 2500}, {"customerName", "Musa Bello"}, {"customerPhone", "08030000001"}});
  json debt = shop.get("/debts?saleId=" + sale["_id"].get<std::string>()).body["data"][0];
  auto sale_now = [&] { return data_of(shop.get("/sales/" + sale["_id"].get<std::string>()).body); };

  ASSERT_EQ(entry(shop, debt, "repay", 1500).status, 200);
  // Repaying the debt also pays the sale: 2,500 + 1,500 = 4,000 paid, and 6,000 − 4,000 = 2,000
  // left.
  EXPECT_DOUBLE_EQ(sale_now()["amountPaid"], 4000);
  EXPECT_DOUBLE_EQ(sale_now()["balanceAmount"], 2000);

  // More than the sale still owed pays the sale off and no further.
  auto last = entry(shop, debt, "repay", 5000);
  ASSERT_EQ(last.status, 200);
  EXPECT_EQ(last.body["data"]["status"], "PAID");
  // The sale's paid amount stops at its 6,000 total even though 5,000 was repaid against 2,000
  // owed.
  EXPECT_DOUBLE_EQ(sale_now()["amountPaid"], 6000);
  EXPECT_DOUBLE_EQ(sale_now()["balanceAmount"], 0);
}

// The list's totals come from running counts; whatever moves a debt between types and statuses,
// or removes it, each filter's total must still be the number of debts it lists.
TEST(DebtsHttp, EachFiltersTotalIsTheNumberOfDebtsItLists) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json rice = carton_item(shop, "Rice");
  json sale = sell(shop, {line(rice, 1, "carton", 6000)},
                   {{"paymentMethod", "partial"}, {"amountPaid", 2500}, {"customerName", "Musa Bello"},
                    {"customerPhone", "08030000001"}});
  json repaid = record_debt(shop, "RECEIVABLE", 10000);
  json part = record_debt(shop, "PAYABLE", 10000);
  // gone is deleted below and must drop out of every count; the unnamed payable stays unpaid.
  json gone = record_debt(shop, "PAYABLE", 10000);
  record_debt(shop, "PAYABLE", 10000);
  ASSERT_EQ(entry(shop, repaid, "repay", 10000).status, 200);
  ASSERT_EQ(entry(shop, part, "repay", 4000).status, 200);
  ASSERT_EQ(shop.del(path_of(gone)).status, 200);

  // Checks all twelve type and status filters, an empty value meaning no filter. limit=100 keeps
  // every match on one page, so the total can be compared with the number listed. Expected counts,
  // keyed type/status, are checked only where given.
  auto check = [&](const std::string& when, std::map<std::string, int> expected) {
    for (const std::string type : {"", "RECEIVABLE", "PAYABLE"}) {
      for (const std::string status : {"", "UNPAID", "PARTIALLY_PAID", "PAID"}) {
        std::string query = "/debts?limit=100&type=" + type + "&status=" + status;
        auto body = shop.get(query).body;
        EXPECT_EQ(body["meta"]["total"], body["data"].size()) << when << " " << query;
        auto want = expected.find(type + "/" + status);
        if (want != expected.end()) EXPECT_EQ(body["meta"]["total"], want->second) << when << " " << query;
      }
    }
  };
  // Four debts remain: the sale's receivable, partly paid at the sale, plus repaid, part and the
  // unnamed unpaid payable. The sale's receivable and part make the two PARTIALLY_PAID.
  check("after the writes", {{"/", 4}, {"RECEIVABLE/", 2}, {"RECEIVABLE/PAID", 1}, {"PAYABLE/PARTIALLY_PAID", 1},
                             {"PAYABLE/UNPAID", 1}, {"/PARTIALLY_PAID", 2}});
  // Added to, a paid debt reopens; deleting the sale takes its debt.
  ASSERT_EQ(entry(shop, repaid, "add-debt", 500).status, 200);
  ASSERT_EQ(shop.del("/sales/" + sale["_id"].get<std::string>()).status, 200);
  // repaid, given 500 more, moves from PAID to PARTIALLY_PAID. The sale's debt is gone, so
  // receivables drop to 1 and PARTIALLY_PAID stays at 2.
  check("after an addition and a deleted sale",
        {{"/", 3}, {"RECEIVABLE/", 1}, {"RECEIVABLE/PAID", 0}, {"RECEIVABLE/PARTIALLY_PAID", 1}, {"/PARTIALLY_PAID", 2}});
}
