// Searching expenses and debts: what a term matches (letters without case, % and _ as
// themselves, short and long terms alike), exact totals under every filter, pages in list
// order, another business's rows never counted, and a search repeated after a write showing
// the write.
#include <gtest/gtest.h>

#include "stock_fixture.hpp"

namespace {

using kudiro::stock_test::data_of;
using kudiro::stock_test::Shop;
using kudiro::test_support::TestServer;
using nlohmann::json;

std::string id_of(const kudiro::test_support::Response& res) {
  EXPECT_EQ(res.status, 201) << res.raw;
  return data_of(res.body)["_id"].get<std::string>();
}

std::vector<std::string> field(const json& list, const char* name) {
  std::vector<std::string> out;
  for (const auto& row : list) out.push_back(row[name].get<std::string>());
  return out;
}

struct Expenses {
  Shop& shop;
  std::string lekki;

  std::string add(const std::string& title, const std::string& description, const std::string& category,
                  const std::string& date, const std::string& branch = "") {
    return id_of(shop.post("/expenses", body(title, description, category, date, branch)));
  }
  json body(const std::string& title, const std::string& description, const std::string& category,
            const std::string& date, const std::string& branch = "") const {
    return {{"title", title}, {"amount", 1000},     {"category", category},
            {"description", description}, {"date", date}, {"branchId", branch.empty() ? shop.branch : branch}};
  }
  json list(const std::string& query) { return shop.get("/expenses?" + query).body; }
};

TEST(FinanceSearch, ExpensesMatchTheTermAsWrittenWithExactTotals) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  auto lekki = data_of(shop.post("/branches", {{"branchName", "Lekki"}, {"location", "Lekki"}}).body)["_id"];
  Expenses e{shop, lekki.get<std::string>()};
  e.add("Generator fuel", "Diesel for the week", "utility", "2026-03-01");
  e.add("DIESEL top-up", "", "operations", "2026-03-02", e.lekki);
  e.add("Shop rent", "50% of the year", "operations", "2026-03-03");
  e.add("Water 50 litres", "", "utility", "2026-03-04");
  e.add("Staff_lunch", "", "welfare", "2026-03-05");
  e.add("Staff lunch", "", "welfare", "2026-03-06");
  // Another business's diesel is never found here.
  Shop other(server, server.createBusiness("Shop B"));
  Expenses{other}.add("Diesel drums", "", "utility", "2026-03-01");

  struct Case {
    std::string query;
    std::vector<std::string> titles;  // page 1, newest first
    int total;
  };
  const std::vector<Case> cases = {
      {"search=diesel", {"DIESEL top-up", "Generator fuel"}, 2},
      {"search=DiEsEl", {"DIESEL top-up", "Generator fuel"}, 2},
      {"search=di", {"DIESEL top-up", "Generator fuel"}, 2},  // shorter than a trigram
      {"search=50%25", {"Shop rent"}, 1},                     // % is itself, not "anything"
      {"search=%25", {"Shop rent"}, 1},
      {"search=f_l", {"Staff_lunch"}, 1},                     // _ is itself, not "any letter"
      {"search=_", {"Staff_lunch"}, 1},
      {"search=staff", {"Staff lunch", "Staff_lunch"}, 2},
      {"search=week", {"Generator fuel"}, 1},                 // the description too
      {"search=diesel&category=utility", {"Generator fuel"}, 1},
      {"search=diesel&branchId=" + e.lekki, {"DIESEL top-up"}, 1},
      {"search=diesel&category=operations&branchId=" + e.lekki, {"DIESEL top-up"}, 1},
      {"search=diesel&category=welfare", {}, 0},
      {"search=diesel&category=nonsense", {}, 0},
      {"search=diesel&limit=1&page=2", {"Generator fuel"}, 2},
      {"search=diesel&limit=1&page=3", {}, 2},
      {"search=petrol", {}, 0},
  };
  for (int round = 0; round < 2; ++round) {  // the second round answers from remembered searches
    for (const auto& c : cases) {
      auto body = e.list(c.query);
      EXPECT_EQ(field(body["data"], "title"), c.titles) << c.query;
      EXPECT_EQ(body["meta"]["total"], c.total) << c.query;
    }
  }
}

TEST(FinanceSearch, ARepeatedExpenseSearchShowsEveryWriteSinceTheLast) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  Expenses e{shop};
  std::string fuel = e.add("Generator fuel", "Diesel", "utility", "2026-03-01");
  std::string rent = e.add("Shop rent", "", "operations", "2026-03-03");
  auto total = [&](const std::string& query) { return e.list(query)["meta"]["total"].get<int>(); };
  ASSERT_EQ(total("search=diesel"), 1);
  ASSERT_EQ(total("search=diesel&category=utility"), 1);

  e.add("Diesel drum", "", "utility", "2026-03-04");
  EXPECT_EQ(field(e.list("search=diesel")["data"], "title"), (std::vector<std::string>{"Diesel drum", "Generator fuel"}));

  ASSERT_EQ(shop.patch("/expenses/" + rent, e.body("Shop rent", "and diesel", "operations", "2026-03-05")).status, 200);
  EXPECT_EQ(field(e.list("search=diesel")["data"], "title"),
            (std::vector<std::string>{"Shop rent", "Diesel drum", "Generator fuel"}));

  ASSERT_EQ(shop.patch("/expenses/" + fuel, e.body("Generator fuel", "Diesel", "maintenance", "2026-03-01")).status,
            200);
  EXPECT_EQ(total("search=diesel&category=utility"), 1);
  EXPECT_EQ(total("search=diesel&category=maintenance"), 1);

  ASSERT_EQ(shop.del("/expenses/" + fuel).status, 200);
  EXPECT_EQ(total("search=diesel"), 2);
  EXPECT_EQ(total("search=diesel&category=maintenance"), 0);
}

json record_debt(Shop& shop, const std::string& type, const std::string& party, const std::string& phone = "") {
  auto res = shop.post("/debts", {{"type", type},
                                  {"partyName", party},
                                  {"partyPhone", phone},
                                  {"amount", 10000},
                                  {"dateIncurred", "2026-03-01"}});
  EXPECT_EQ(res.status, 201) << res.raw;
  return data_of(res.body);
}

TEST(FinanceSearch, DebtsMatchNameOrPhoneUnderTheirTypeAndStatus) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  record_debt(shop, "RECEIVABLE", "Olam Nigeria", "0803 555 0101");
  record_debt(shop, "PAYABLE", "OLAM depot");
  record_debt(shop, "RECEIVABLE", "Chi_Ltd");
  json chi = record_debt(shop, "PAYABLE", "Chi Ltd", "0812 000 5550");
  Shop other(server, server.createBusiness("Shop B"));
  record_debt(other, "RECEIVABLE", "Olam Foods");
  auto names = [&](const std::string& query) { return field(shop.get("/debts?" + query).body["data"], "partyName"); };
  auto total = [&](const std::string& query) { return shop.get("/debts?" + query).body["meta"]["total"].get<int>(); };

  struct Case {
    std::string query;
    std::vector<std::string> names;
    int total;
  };
  const std::vector<Case> cases = {
      {"search=olam", {"OLAM depot", "Olam Nigeria"}, 2},
      {"search=OL", {"OLAM depot", "Olam Nigeria"}, 2},
      {"search=olam&type=PAYABLE", {"OLAM depot"}, 1},
      {"search=olam&type=RECEIVABLE&status=UNPAID", {"Olam Nigeria"}, 1},
      {"search=olam&status=PAID", {}, 0},
      {"search=555", {"Chi Ltd", "Olam Nigeria"}, 2},  // the phone too
      {"search=i_L", {"Chi_Ltd"}, 1},
      {"search=olam&limit=1&page=2", {"Olam Nigeria"}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(names(c.query), c.names) << c.query;
    EXPECT_EQ(total(c.query), c.total) << c.query;
  }

  // A repayment moves the debt between statuses; a deletion takes it out.
  auto repaid = shop.patch("/debts/" + chi["_id"].get<std::string>() + "/repay",
                           {{"amount", 10000}, {"date", "2026-03-05"}, {"note", ""}});
  ASSERT_EQ(repaid.status, 200) << repaid.raw;
  EXPECT_EQ(names("search=ltd&status=PAID"), std::vector<std::string>{"Chi Ltd"});
  EXPECT_EQ(total("search=ltd&status=UNPAID"), 1);
  ASSERT_EQ(shop.del("/debts/" + chi["_id"].get<std::string>()).status, 200);
  EXPECT_EQ(total("search=ltd"), 1);
  EXPECT_EQ(total("search=555"), 1);
}

}  // namespace
