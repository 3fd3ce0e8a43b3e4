// Expenses over HTTP, and the running daily totals the reports read from them.
#include <gtest/gtest.h>

#include <algorithm>

#include "stock_fixture.hpp"
#include "storage/expenses_store.hpp"

namespace {

using kudiro::stock_test::data_of;
using kudiro::stock_test::Shop;
using kudiro::test_support::TestServer;
using nlohmann::json;

// Builds a valid expense body for the shop's own branch with an empty description. `extra` is
// merged last with `update`, so its keys replace the defaults: passing {{"branchId", lekki}} files
// the expense under the second branch, and {{"description", ...}} gives search some text to match.
json expense(const Shop& shop, const std::string& title, double amount, const std::string& category,
             const std::string& date, const json& extra = json::object()) {
  json body = {{"title", title},   {"amount", amount}, {"category", category},
               {"description", ""}, {"date", date},     {"branchId", shop.branch}};
  body.update(extra);
  return body;
}

// Creates a branch named "Lekki" through the API and returns its id from the response's data,
// giving the tests a second branch for branch filters and per-branch totals.
std::string second_branch(Shop& shop) {
  auto made = shop.post("/branches", {{"branchName", "Lekki"}, {"location", "Lekki"}});
  return data_of(made.body)["_id"].get<std::string>();
}

// Keeps the titles in the order the response lists them, so comparing the result with a vector
// checks the order as well as the members.
std::vector<std::string> titles(const json& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e["title"].get<std::string>());
  return out;
}

TEST(ExpensesHttp, RecordedEditedAndDeletedWithTheirRunningTotals) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  std::string lekki = second_branch(shop);

  // The description is set here so that the later search for "DIESEL" can only match through the
  // description text, and only if the search ignores case.
  auto fuel = shop.post("/expenses", expense(shop, "Generator fuel", 12500, "utility", "2026-03-01",
                                             {{"description", "Diesel for the week"}}));
  ASSERT_EQ(fuel.status, 201) << fuel.raw;
  auto created = fuel.body["data"];
  // The created record expands branchId and createdBy into objects carrying an _id, rather than
  // returning bare ids.
  EXPECT_EQ(created["branchId"]["_id"], shop.branch);
  EXPECT_FALSE(created["branchId"]["branchName"].get<std::string>().empty());
  EXPECT_EQ(created["createdBy"]["_id"], shop.account.user_id);
  EXPECT_EQ(created["date"], "2026-03-01");
  ASSERT_EQ(shop.post("/expenses", expense(shop, "Shop rent", 150000, "operations", "2026-03-03")).status, 201);
  ASSERT_EQ(shop.post("/expenses", expense(shop, "Cleaner", 8000, "welfare", "2026-02-27", {{"branchId", lekki}}))
                .status,
            201);

  auto all = shop.get("/expenses");
  ASSERT_EQ(all.status, 200);
  // Expected order is by expense date, newest first: Shop rent (03-03), Generator fuel (03-01),
  // Cleaner (02-27). The insertion order was fuel, rent, cleaner, so neither insertion order nor
  // its reverse would pass.
  EXPECT_EQ(titles(all.body["data"]), (std::vector<std::string>{"Shop rent", "Generator fuel", "Cleaner"}));
  EXPECT_EQ(all.body["meta"]["total"], 3);
  EXPECT_EQ(titles(shop.get("/expenses?search=DIESEL").body["data"]), std::vector<std::string>{"Generator fuel"});
  EXPECT_EQ(titles(shop.get("/expenses?category=welfare").body["data"]), std::vector<std::string>{"Cleaner"});
  EXPECT_EQ(titles(shop.get("/expenses?branchId=" + lekki).body["data"]), std::vector<std::string>{"Cleaner"});
  // %25 is the URL encoding of %, so the server is asked to search for the literal text 50%.
  EXPECT_EQ(shop.get("/expenses?search=50%25").body["meta"]["total"], 0);  // % is a letter, not a wildcard

  // Moving the fuel to another day, branch, category and amount moves its totals with it.
  std::string id = created["_id"];
  // A full body is sent, changing four things at once: amount 12500 to 9000, category utility to
  // maintenance, date 03-01 to 03-02, and branch to Lekki.
  auto edited = shop.patch("/expenses/" + id, expense(shop, "Generator fuel", 9000, "maintenance", "2026-03-02",
                                                      {{"branchId", lekki}}));
  ASSERT_EQ(edited.status, 200) << edited.raw;
  EXPECT_EQ(edited.body["data"]["amount"], 9000);
  EXPECT_EQ(shop.get("/expenses/" + id).body["data"]["category"], "maintenance");
  // Lekki now holds two expenses: Cleaner, and the fuel expense moved by the edit.
  EXPECT_EQ(shop.get("/expenses?branchId=" + lekki).body["meta"]["total"], 2);
  EXPECT_EQ(shop.get("/expenses?category=utility").body["meta"]["total"], 0);
  EXPECT_EQ(shop.get("/expenses?category=maintenance&branchId=" + lekki).body["meta"]["total"], 1);

  // This goes below HTTP. It takes a database connection from the running service and reads the
  // stored totals directly, to prove that the edit moved them.
  auto db = server.service().database().acquire();
  const auto& business = shop.account.business_id;
  // February to March for the whole business leaves three rows: 02-27 (8000), 03-02 (9000) and
  // 03-03 (150000). The size of 3 also shows that 03-01, emptied by the edit, no longer has a row.
  auto days = kudiro::storage::expense_totals_by_day(*db, business, "2026-02-01", "2026-03-31", std::nullopt);
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0].day, "2026-02-27");
  EXPECT_EQ(days[1].day, "2026-03-02");
  EXPECT_DOUBLE_EQ(days[1].amount, 9000);
  EXPECT_EQ(days[2].day, "2026-03-03");
  // From 03-01 in Lekki only the 9000 on 03-02 counts; Cleaner's 02-27 falls before the range
  // start.
  auto lekki_days = kudiro::storage::expense_totals_by_day(*db, business, "2026-03-01", "2026-03-31", lekki);
  ASSERT_EQ(lekki_days.size(), 1u);
  EXPECT_DOUBLE_EQ(lekki_days[0].amount, 9000);
  // Across the business the totals are operations 150000, maintenance 9000 and welfare 8000.
  // Operations is expected at index 0, so the rows are not alphabetical; largest amount first fits
  // both this check and the later one.
  auto by_category = kudiro::storage::expense_totals_by_category(*db, business, std::nullopt);
  ASSERT_EQ(by_category.size(), 3u);
  EXPECT_EQ(by_category[0].category, "operations");
  EXPECT_DOUBLE_EQ(by_category[0].amount, 150000);

  // A replayed delete finds nothing and still succeeds; the totals lose the expense once.
  EXPECT_EQ(shop.del("/expenses/" + id).status, 200);
  EXPECT_EQ(shop.del("/expenses/" + id).status, 200);
  // After the deletes, the expense itself answers 404.
  EXPECT_EQ(shop.get("/expenses/" + id).status, 404);
  EXPECT_EQ(shop.get("/expenses").body["meta"]["total"], 2);
  // With the 03-02 total gone, only 02-27 and 03-03 remain, so index 1 is 03-03.
  days = kudiro::storage::expense_totals_by_day(*db, business, "2026-02-01", "2026-03-31", std::nullopt);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[1].day, "2026-03-03");
  // The emptied category leaves no row, in the whole business nor in its branch.
  auto left = kudiro::storage::expense_totals_by_category(*db, business, std::nullopt);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[1].category, "welfare");
  // Lekki lost its maintenance expense, so only Cleaner's welfare 8000 is left in that branch.
  auto lekki_left = kudiro::storage::expense_totals_by_category(*db, business, lekki);
  ASSERT_EQ(lekki_left.size(), 1u);
  EXPECT_EQ(lekki_left[0].category, "welfare");
  EXPECT_DOUBLE_EQ(lekki_left[0].amount, 8000);
}

// Each case alters one field of an otherwise valid body. It expects 400 and a message array
// holding exactly that one problem, so reporting extra problems would also fail.
TEST(ExpensesHttp, RefusesWhatIsNotAnExpense) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  auto other = server.createBusiness("Shop B");
  Shop theirs(server, other);
  struct Case {
    const char* field;
    json value;
    const char* problem;
  };
  // Two branchId cases expect the same message: a well-formed id that names no branch, and a real
  // branch that belongs to another business.
  const std::vector<Case> cases = {
      {"amount", 0, "amount must be greater than 0"},
      {"amount", -5, "amount must be greater than 0"},
      {"amount", "abc", "amount must be a number"},
      {"date", "2026-02-30", "date must be a real calendar day (YYYY-MM-DD)"},
      {"date", "yesterday", "date must be a real calendar day (YYYY-MM-DD)"},
      {"category", "snacks", "category must be one of utility, operations, maintenance, welfare, salaries, marketing, equipment, other"},
      {"branchId", "0123456789abcdef01234567", "branchId must be a branch of this business"},
      {"branchId", theirs.branch, "branchId must be a branch of this business"},
      {"title", "   ", "title must not be empty"},
      {"title", nullptr, "title is required"},
  };
  // A null value in a case means the field is removed, not set to JSON null, so "title is
  // required" tests a key that is missing.
  for (const auto& c : cases) {
    auto body = expense(shop, "Diesel", 100, "utility", "2026-03-01");
    if (c.value.is_null()) body.erase(c.field);
    else body[c.field] = c.value;
    auto res = shop.post("/expenses", body);
    EXPECT_EQ(res.status, 400) << c.field << " " << c.value;
    EXPECT_EQ(res.body["message"], json::array({c.problem})) << c.field << " " << c.value;
  }
  // None of the refused posts stored an expense.
  EXPECT_EQ(shop.get("/expenses").body["meta"]["total"], 0);

  // An upper-case category is accepted and stored in lower case.
  auto ok = shop.post("/expenses", expense(shop, "Diesel", 100, "UTILITY", "2026-03-01"));
  ASSERT_EQ(ok.status, 201);
  EXPECT_EQ(ok.body["data"]["category"], "utility");
  std::string id = ok.body["data"]["_id"];
  // A partial edit is validated too: amount 0 alone is refused and the stored amount stays 100.
  auto bad_edit = shop.patch("/expenses/" + id, {{"amount", 0}});
  EXPECT_EQ(bad_edit.status, 400);
  EXPECT_EQ(shop.get("/expenses/" + id).body["data"]["amount"], 100);
}

TEST(ExpensesHttp, ReadAndWrittenOnlyWithTheirPermissionsAndInTheirBusiness) {
  TestServer server;
  auto owner = server.signInAsOwner();
  Shop shop(server, owner);
  auto made = shop.post("/expenses", expense(shop, "Diesel", 100, "utility", "2026-03-01"));
  std::string id = made.body["data"]["_id"];

  // `nobody` gets no permissions, `reader` gets only view_expenses, and `writer` gets view and
  // manage.
  auto nobody = server.createStaff(owner, "nobody@x.test");
  auto reader = server.createStaff(owner, "reader@x.test", {{"view_expenses", true}});
  auto writer = server.createStaff(owner, "writer@x.test", {{"view_expenses", true}, {"manage_expenses", true}});
  EXPECT_EQ(server.get("/expenses", nobody.access_token).status, 403);
  EXPECT_EQ(server.get("/expenses", reader.access_token).status, 200);
  EXPECT_EQ(server.post("/expenses", expense(shop, "Pens", 500, "other", "2026-03-01"), reader.access_token).status, 403);
  EXPECT_EQ(server.patch("/expenses/" + id, {{"amount", 5}}, reader.access_token).status, 403);
  EXPECT_EQ(server.del("/expenses/" + id, reader.access_token).status, 403);
  EXPECT_EQ(server.post("/expenses", expense(shop, "Pens", 500, "other", "2026-03-01"), writer.access_token).status, 201);

  // For another business the expense does not exist: the list is empty and the get and patch
  // answer 404, not 403.
  auto other = server.createBusiness("Shop B");
  EXPECT_EQ(server.get("/expenses", other.access_token).body["meta"]["total"], 0);
  EXPECT_EQ(server.get("/expenses/" + id, other.access_token).status, 404);
  EXPECT_EQ(server.patch("/expenses/" + id, {{"amount", 5}}, other.access_token).status, 404);
  // The status of this delete is not checked; the next line only proves that the expense survived
  // it.
  server.del("/expenses/" + id, other.access_token);
  EXPECT_EQ(shop.get("/expenses/" + id).status, 200);
}

}  // namespace
