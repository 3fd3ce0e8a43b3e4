// Customers over HTTP: the list and its filters, duplicates, archiving,
// deletion guarded by sales history, and a customer's purchase history.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "sales_fixture.hpp"

using namespace kudiro::sales_test;

namespace {

json form(const std::string& name, const std::string& phone = "", const std::string& email = "",
          const std::string& city = "") {
  return {{"name", name}, {"phone", phone}, {"email", email}, {"address", ""},
          {"city", city}, {"state", ""},     {"notes", ""}};
}

json add(Shop& shop, const json& body) {
  auto res = shop.post("/customers", body);
  EXPECT_EQ(res.status, 201) << res.raw;
  return res.body;
}

}  // namespace

TEST(CustomersHttp, ListSearchesNamePhoneAndEmailAndFiltersByStatus) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json ada = add(shop, form("Ada Obi", "08031112222", "ada@example.com", "Lagos"));
  add(shop, form("Chidi Eze", "08034445555"));
  add(shop, form("Bola Ade", "", "bola@shop.ng"));
  EXPECT_EQ(ada["status"], "ACTIVE");
  EXPECT_EQ(ada["city"], "Lagos");
  auto archived = shop.patch("/customers/" + ada["_id"].get<std::string>() + "/archive", json::object());
  EXPECT_EQ(archived.status, 200) << archived.raw;

  struct Case {
    std::string query;
    int total;
  };
  const std::vector<Case> cases = {
      {"", 3},
      {"search=chidi", 1},
      {"search=0803444", 1},
      {"search=SHOP.NG", 1},
      {"search=0803", 2},
      {"status=ARCHIVED", 1},
      {"status=ACTIVE", 2},
      {"status=ACTIVE&search=ada", 0},
      {"search=_", 0},  // an underscore is a character, not a wildcard
  };
  for (const auto& c : cases) {
    auto res = shop.get("/customers?" + c.query);
    EXPECT_EQ(res.status, 200) << c.query << " " << res.raw;
    EXPECT_EQ(res.body["meta"]["total"], c.total) << c.query;
  }
  auto page = shop.get("/customers?page=2&limit=2").body;
  EXPECT_EQ(page["meta"], (json{{"total", 3}, {"page", 2}, {"lastPage", 2}, {"limit", 2}}));
  EXPECT_EQ(page["data"].size(), 1u);
  EXPECT_EQ(shop.get("/customers?status=GONE").status, 400);
}

TEST(CustomersHttp, CreateReadUpdateAndValidation) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json ada = add(shop, form("  Ada Obi  ", "0801"));
  EXPECT_EQ(ada["name"], "Ada Obi");
  std::string id = ada["_id"].get<std::string>();
  EXPECT_EQ(shop.get("/customers/" + id).body, ada);

  json changed = form("Ada N. Obi", "0801", "ada@example.com", "Abuja");
  auto updated = shop.patch("/customers/" + id, changed);
  EXPECT_EQ(updated.status, 200) << updated.raw;
  EXPECT_EQ(updated.body["name"], "Ada N. Obi");
  EXPECT_EQ(updated.body["city"], "Abuja");
  EXPECT_EQ(updated.body["status"], "ACTIVE");

  auto bad = shop.post("/customers", form("", "", "not-an-address"));
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body["message"], (json{"name must not be empty", "email must be a valid email address"}));
  EXPECT_EQ(shop.get("/customers/0123456789abcdef01234567").status, 404);
  EXPECT_EQ(shop.get("/customers/not-an-id").status, 404);
}

TEST(CustomersHttp, OnePhoneAndOneEmailPerCustomer) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json ada = add(shop, form("Ada Obi", "0801", "ada@example.com"));
  json chidi = add(shop, form("Chidi Eze", "0802"));

  auto dup = shop.get("/customers/check-duplicate?phone=0801").body;
  EXPECT_EQ(dup["isDuplicate"], true);
  EXPECT_EQ(dup["duplicates"][0]["_id"], ada["_id"]);
  EXPECT_EQ(shop.get("/customers/check-duplicate?email=ADA@example.com").body["isDuplicate"], true);
  EXPECT_EQ(shop.get("/customers/check-duplicate?phone=0809&email=x@y.ng").body["isDuplicate"], false);
  EXPECT_EQ(shop.get("/customers/check-duplicate?phone=0801&excludeId=" + ada["_id"].get<std::string>())
                .body["isDuplicate"],
            false);

  auto again = shop.post("/customers", form("Ada Again", "0801"));
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["message"], "A customer with this phone number already exists: Ada Obi.");
  EXPECT_EQ(shop.patch("/customers/" + chidi["_id"].get<std::string>(), form("Chidi", "0802", "ada@example.com")).status,
            409);
  // Empty phones and e-mails are not shared values.
  add(shop, form("No Phone One"));
  add(shop, form("No Phone Two"));

  Shop other(server, server.createBusiness("Other Shop"));
  add(other, form("Ada Elsewhere", "0801"));  // another business keeps its own customers
}

TEST(CustomersHttp, ACustomerWithSalesIsArchivedNotDeleted) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json ada = add(shop, form("Ada Obi", "0801"));
  json quiet = add(shop, form("Quiet One"));
  sell(shop, {line(shop.item("Soap"), 1, "piece", 100)}, {{"customerId", ada["_id"]}});

  auto refused = shop.del("/customers/" + ada["_id"].get<std::string>());
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.body["message"], "This customer has sales history and cannot be deleted — archive them instead.");
  EXPECT_EQ(shop.get("/customers/" + ada["_id"].get<std::string>()).status, 200);

  EXPECT_EQ(shop.del("/customers/" + quiet["_id"].get<std::string>()).status, 200);
  EXPECT_EQ(shop.get("/customers/" + quiet["_id"].get<std::string>()).status, 404);
}

TEST(CustomersHttp, HistorySummaryAndTopProductsOverAPeriod) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json ada = add(shop, form("Ada Obi", "0801"));
  std::string id = ada["_id"].get<std::string>();
  json rice = carton_item(shop, "Rice");
  json soap = shop.item("Soap");
  json extra = {{"customerId", id}};
  sell(shop, {line(rice, 1, "carton", 6000), line(soap, 2, "piece", 100)}, extra);
  sell(shop, {line(soap, 1, "piece", 100)}, extra);
  json old = sell(shop, {line(soap, 5, "piece", 100)}, extra);
  sell(shop, {line(soap, 9, "piece", 100)});  // somebody else
  shop.patch("/sales/" + old["_id"].get<std::string>(), {{"createdAt", "2025-01-10T12:00:00Z"}});

  auto all = shop.get("/customers/" + id + "/summary").body;
  EXPECT_EQ(all["totalPurchases"], 3);
  EXPECT_DOUBLE_EQ(all["totalSpent"], 6800);
  EXPECT_DOUBLE_EQ(all["avgOrderValue"], 2266.67);
  auto recent = shop.get("/customers/" + id + "/summary?startDate=2025-06-01").body;
  EXPECT_EQ(recent["totalPurchases"], 2);
  auto january = shop.get("/customers/" + id + "/summary?startDate=2025-01-01&endDate=2025-01-31").body;
  EXPECT_EQ(january["totalPurchases"], 1);
  EXPECT_EQ(january["lastPurchaseDate"], "2025-01-10T12:00:00.000Z");

  auto top = shop.get("/customers/" + id + "/top-products").body;
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0]["name"], "Rice");  // 24 pieces in the carton
  EXPECT_DOUBLE_EQ(top[0]["totalQuantity"], 24);
  EXPECT_EQ(top[1]["name"], "Soap");
  EXPECT_DOUBLE_EQ(top[1]["totalQuantity"], 8);
  EXPECT_EQ(top[1]["salesCount"], 3);
  EXPECT_DOUBLE_EQ(top[1]["totalAmountSpent"], 800);
  EXPECT_EQ(shop.get("/customers/" + id + "/top-products?limit=1").body.size(), 1u);

  auto sales = shop.get("/customers/" + id + "/sales?page=1&limit=2").body;
  EXPECT_EQ(sales["meta"], (json{{"total", 3}, {"page", 1}, {"lastPage", 2}, {"limit", 2}}));
  EXPECT_EQ(sales["data"][0]["customerId"], id);
  auto none = shop.get("/customers/" + add(shop, form("New"))["_id"].get<std::string>() + "/summary").body;
  EXPECT_EQ(none, (json{{"totalPurchases", 0}, {"totalSpent", 0.0}, {"avgOrderValue", 0.0}, {"lastPurchaseDate", nullptr}}));
}

// Lagos is an hour ahead of UTC: 23:30 UTC on the last of January is already February there.
TEST(CustomersHttp, HistoryFiguresFollowLagosMonthsAndDiscounts) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  std::string id = add(shop, form("Ada Obi", "0801"))["_id"];
  json soap = shop.item("Soap");
  json rice = carton_item(shop, "Rice");
  auto sell_at = [&](std::vector<json> lines, double discount, const std::string& at) {
    json sale = sell(shop, std::move(lines), {{"customerId", id}, {"globalDiscount", discount}});
    EXPECT_EQ(shop.patch("/sales/" + sale["_id"].get<std::string>(), {{"createdAt", at}}).status, 200);
    return sale;
  };
  // Late January in Lagos; early February in Lagos (still January in UTC); mid February.
  json jan = sell_at({line(soap, 4, "piece", 100)}, 0, "2025-01-31T22:59:00Z");
  json feb1 = sell_at({line(soap, 2, "piece", 100), line(rice, 1, "piece", 300)}, 100, "2025-01-31T23:30:00Z");
  json feb2 = sell_at({line(soap, 1, "piece", 100)}, 0, "2025-02-14T12:00:00Z");
  sell(shop, {line(soap, 9, "piece", 100)});  // a walk-in, in no customer's figures

  struct Case {
    const char* period;
    int purchases;
    double spent;
    std::vector<std::string> sales;  // newest first
    double soap_spent;               // after each sale's share of its discount
  } cases[] = {
      {"startDate=2025-01-01&endDate=2025-01-31", 1, 400, {jan["_id"]}, 400},
      {"startDate=2025-02-01&endDate=2025-02-28", 2, 500, {feb2["_id"], feb1["_id"]}, 100 + 200 - 40},
      {"startDate=2025-02-01&endDate=2025-02-01", 1, 400, {feb1["_id"]}, 160},
      {"", 3, 900, {feb2["_id"], feb1["_id"], jan["_id"]}, 660},
  };
  for (const auto& c : cases) {
    std::string q = std::string("?") + c.period;
    auto summary = shop.get("/customers/" + id + "/summary" + q).body;
    EXPECT_EQ(summary["totalPurchases"], c.purchases) << c.period;
    EXPECT_DOUBLE_EQ(summary["totalSpent"], c.spent) << c.period;
    auto sales = shop.get("/customers/" + id + "/sales" + q).body;
    EXPECT_EQ(sales["meta"]["total"], c.purchases) << c.period;
    std::vector<std::string> ids;
    for (const auto& s : sales["data"]) ids.push_back(s["_id"]);
    EXPECT_EQ(ids, c.sales) << c.period;
    auto top = shop.get("/customers/" + id + "/top-products" + q).body;
    ASSERT_FALSE(top.empty()) << c.period;
    EXPECT_EQ(top[0]["name"], "Soap") << c.period;
    EXPECT_DOUBLE_EQ(top[0]["totalAmountSpent"], c.soap_spent) << c.period;
  }
  // The sales of one customer page in their own order, with nothing else mixed in.
  auto second = shop.get("/customers/" + id + "/sales?page=2&limit=2").body;
  EXPECT_EQ(second["meta"], (json{{"total", 3}, {"page", 2}, {"lastPage", 2}, {"limit", 2}}));
  ASSERT_EQ(second["data"].size(), 1u);
  EXPECT_EQ(second["data"][0]["_id"], jan["_id"]);
}

// Top products are kept as running monthly totals; after every kind of write they must equal
// a recount of the customer's sales, for whole months, parts of months and all time.
TEST(CustomersHttp, TopProductsEqualARecountAfterEveryWrite) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  std::string id = add(shop, form("Ada Obi", "0801"))["_id"];
  json soap = shop.item("Soap");
  json rice = carton_item(shop, "Rice");

  struct Line {
    std::string name;
    double pieces, amount;
  };
  struct Sold {
    std::string id, lagos_day;
    std::vector<Line> lines;
  };
  std::vector<Sold> sold;
  auto sell_at = [&](std::vector<json> lines, std::vector<Line> model, const std::string& at,
                     const std::string& lagos_day) {
    json sale = sell(shop, std::move(lines), {{"customerId", id}});
    EXPECT_EQ(shop.patch("/sales/" + sale["_id"].get<std::string>(), {{"createdAt", at}}).status, 200);
    sold.push_back({sale["_id"], lagos_day, std::move(model)});
  };
  auto move = [&](std::size_t n, const std::string& at, const std::string& lagos_day) {
    EXPECT_EQ(shop.patch("/sales/" + sold[n].id, {{"createdAt", at}}).status, 200);
    sold[n].lagos_day = lagos_day;
  };

  struct Period {
    const char* query;
    std::string first, last;  // Lagos days, both included
  };
  const std::vector<Period> periods = {
      {"", "0000-00-00", "9999-99-99"},
      {"startDate=2025-02-01&endDate=2025-02-28", "2025-02-01", "2025-02-28"},
      {"startDate=2025-01-20&endDate=2025-03-10", "2025-01-20", "2025-03-10"},
      {"startDate=2025-02-10&endDate=2025-02-20", "2025-02-10", "2025-02-20"},
      {"startDate=2025-01-01&endDate=2025-02-28", "2025-01-01", "2025-02-28"},
      {"startDate=2025-03-01", "2025-03-01", "9999-99-99"},
  };
  auto check = [&](const std::string& after) {
    for (const auto& p : periods) {
      struct Totals {
        double pieces = 0, amount = 0;
        std::set<std::string> sales;
      };
      std::map<std::string, Totals> want;
      for (const auto& s : sold) {
        if (s.lagos_day < p.first || s.lagos_day > p.last) continue;
        for (const auto& l : s.lines) {
          want[l.name].pieces += l.pieces;
          want[l.name].amount += l.amount;
          want[l.name].sales.insert(s.id);
        }
      }
      auto top = shop.get("/customers/" + id + "/top-products?limit=50&" + p.query).body;
      ASSERT_EQ(top.size(), want.size()) << after << " " << p.query << " " << top.dump();
      for (const auto& t : top) {
        const auto& w = want[t["name"].get<std::string>()];
        EXPECT_DOUBLE_EQ(t["totalQuantity"], w.pieces) << after << " " << p.query << " " << t.dump();
        EXPECT_DOUBLE_EQ(t["totalAmountSpent"], w.amount) << after << " " << p.query << " " << t.dump();
        EXPECT_EQ(t["salesCount"], static_cast<int>(w.sales.size())) << after << " " << p.query << " " << t.dump();
      }
    }
  };

  sell_at({line(soap, 4, "piece", 100)}, {{"Soap", 4, 400}}, "2025-01-31T22:59:00Z", "2025-01-31");
  // Rice twice in one sale: one sale of rice, 25 pieces.
  sell_at({line(rice, 1, "carton", 6000), line(soap, 2, "piece", 100), line(rice, 1, "piece", 300)},
          {{"Rice", 24, 6000}, {"Soap", 2, 200}, {"Rice", 1, 300}}, "2025-01-31T23:30:00Z", "2025-02-01");
  sell_at({line(soap, 1, "piece", 100)}, {{"Soap", 1, 100}}, "2025-02-14T12:00:00Z", "2025-02-14");
  sell_at({line(rice, 3, "piece", 300)}, {{"Rice", 3, 900}}, "2025-03-05T09:00:00Z", "2025-03-05");
  sell(shop, {line(soap, 9, "piece", 100)});  // a walk-in, in no customer's figures
  check("after selling");

  move(1, "2025-03-01T10:00:00Z", "2025-03-01");  // to another month
  move(2, "2025-02-15T12:00:00Z", "2025-02-15");  // within its month
  check("after moving");

  EXPECT_EQ(shop.del("/sales/" + sold[0].id).status, 200);
  sold.erase(sold.begin());
  check("after deleting one sale");
  EXPECT_EQ(shop.del("/sales/" + sold[0].id).status, 200);  // the one with rice twice
  sold.erase(sold.begin());
  check("after deleting the sale with two rice lines");
  while (!sold.empty()) {
    EXPECT_EQ(shop.del("/sales/" + sold.back().id).status, 200);
    sold.pop_back();
  }
  check("after deleting every sale");
}

TEST(CustomersHttp, TheTillMayFindAndAddCustomersButNotChangeThem) {
  TestServer server;
  Account owner = server.signInAsOwner();
  Shop shop(server, owner);
  json ada = add(shop, form("Ada Obi", "0801"));
  std::string id = ada["_id"].get<std::string>();
  Account cashier = server.createStaff(owner, "till@test.kudiro", {{"create_sales", true}});
  Account nobody = server.createStaff(owner, "nobody@test.kudiro");

  EXPECT_EQ(server.get("/customers?status=ACTIVE&limit=10&search=ada", cashier.access_token).status, 200);
  EXPECT_EQ(server.post("/customers", form("Walk In Regular", "0809"), cashier.access_token).status, 201);
  EXPECT_EQ(server.patch("/customers/" + id + "/archive", json::object(), cashier.access_token).status, 403);
  EXPECT_EQ(server.del("/customers/" + id, cashier.access_token).status, 403);
  EXPECT_EQ(server.get("/customers/" + id + "/summary", cashier.access_token).status, 403);
  EXPECT_EQ(server.get("/customers", nobody.access_token).status, 403);

  Shop other(server, server.createBusiness("Other Shop"));
  EXPECT_EQ(other.get("/customers/" + id).status, 404);
  EXPECT_EQ(other.del("/customers/" + id).status, 404);
  EXPECT_EQ(other.get("/customers").body["meta"]["total"], 0);
}
