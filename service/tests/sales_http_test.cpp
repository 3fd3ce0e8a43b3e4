// Selling over HTTP: stock taken per unit of sale and given back, debts of
// unpaid balances, receipt numbers, today's figures in the business's day,
// list filters and isolation between businesses.
#include <gtest/gtest.h>

#include "domain/sales_calendar.hpp"
#include "sales_fixture.hpp"

using namespace kudiro::sales_test;
namespace domain = kudiro::domain;

namespace {

// Fetches the item's stock record and unwraps the data envelope. A non-200 answer is recorded as a
// failure, but the body is still unwrapped and returned.
json stock_of(Shop& shop, const json& item) {
  auto res = shop.get("/inventory/" + item["_id"].get<std::string>());
  EXPECT_EQ(res.status, 200) << res.raw;
  return data_of(res.body);
}

// Lists the debts filtered to one sale's _id and returns the data array, which is empty when the
// sale owes nothing.
json debts_of_sale(Shop& shop, const json& sale) {
  auto res = shop.get("/debts?saleId=" + sale["_id"].get<std::string>());
  EXPECT_EQ(res.status, 200) << res.raw;
  return res.body["data"];
}

}  // namespace

TEST(SalesHttp, StockIsTakenPerUnitOfSaleAndGivenBackOnDeletion) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json rice = carton_item(shop, "Rice");
  // carton_item stocks 10 cartons of 24 plus 30 loose pieces, so the total in pieces is 10 × 24 +
  // 30 = 270.
  ASSERT_DOUBLE_EQ(stock_of(shop, rice)["totalQuantity"], 270);

  // Two cartons at 6000 plus 1.25 pieces at 300 give 12000 + 375 = 12375.
  json sale = sell(shop, {line(rice, 2, "carton", 6000), line(rice, 1.25, "piece", 300)});
  EXPECT_DOUBLE_EQ(sale["totalAmount"], 12375);
  json after = stock_of(shop, rice);
  // Each line takes from its own unit: cartons go from 10 to 8 and pieces from 30 to 28.75. The
  // total drops by 2 × 24 + 1.25 = 49.25 pieces, to 220.75.
  EXPECT_DOUBLE_EQ(after["quantityInCarton"], 8);
  EXPECT_DOUBLE_EQ(after["quantityInPiece"], 28.75);
  EXPECT_DOUBLE_EQ(after["totalQuantity"], 270 - 48 - 1.25);

  // Deleting the sale restores both units to exactly what they were before it.
  auto gone = shop.del("/sales/" + sale["_id"].get<std::string>());
  EXPECT_EQ(gone.status, 200) << gone.raw;
  json back = stock_of(shop, rice);
  EXPECT_DOUBLE_EQ(back["quantityInCarton"], 10);
  EXPECT_DOUBLE_EQ(back["quantityInPiece"], 30);
  EXPECT_DOUBLE_EQ(back["totalQuantity"], 270);
  EXPECT_EQ(shop.get("/sales/" + sale["_id"].get<std::string>()).status, 404);
  // A second delete of the same sale finds nothing, so its stock cannot be given back twice.
  EXPECT_EQ(shop.del("/sales/" + sale["_id"].get<std::string>()).status, 404);
}

TEST(SalesHttp, ASaleIsNeverRefusedForStock) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  // Only 2 pieces are on the shelf, fewer than the 5 sold next.
  json soap = shop.item("Soap", {{"quantityInPiece", 2}, {"sellingPricePerPiece", 500}});
  sell(shop, {line(soap, 5, "piece", 500)});
  json after = stock_of(shop, soap);
  // Stock goes negative, 2 − 5 = −3, instead of the sale being refused.
  EXPECT_DOUBLE_EQ(after["quantityInPiece"], -3);
  EXPECT_DOUBLE_EQ(after["totalQuantity"], -3);

  // An item that is no longer in the stock list (deleted, or made offline and
  // not synced yet) does not lose the sale either.
  json kept = sell(shop, {line(json{{"_id", "offline-item-1765800000000"}}, 1, "piece", 750)});
  // A line whose item id is unknown to the stock list is still kept, with its price counted in the
  // total.
  EXPECT_DOUBLE_EQ(kept["totalAmount"], 750);
  ASSERT_EQ(kept["items"].size(), 1u);
  // The line keeps the unknown id as itemId._id.
  EXPECT_EQ(kept["items"][0]["itemId"]["_id"], "offline-item-1765800000000");
}

TEST(SalesHttp, TheAnswerIsTheRecordedSale) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  // Rice gets a category so the answer can be checked for expanding the category by name.
  json rice = carton_item(shop, "Rice", {{"category", shop.category("Grains")}});
  json first = sell(shop, {line(rice, 1, "carton", 6000), line(rice, 2, "piece", 300)},
                    {{"globalDiscount", 600}, {"customerName", "Ada Obi"}, {"customerPhone", "0803"}});
  // Invoice numbers count per business with leading zeros, and the first is number 1.
  EXPECT_EQ(first["invoiceNo"], "INV-000001");
  // The subtotal is one carton at 6000 plus two pieces at 300, which is 6600. The global discount
  // of 600 brings the total to 6000, all of it paid in cash, so the balance is 0.
  EXPECT_DOUBLE_EQ(first["subtotal"], 6600);
  EXPECT_DOUBLE_EQ(first["globalDiscount"], 600);
  EXPECT_DOUBLE_EQ(first["totalAmount"], 6000);
  EXPECT_DOUBLE_EQ(first["amountPaid"], 6000);
  EXPECT_DOUBLE_EQ(first["balanceAmount"], 0);
  EXPECT_EQ(first["status"], "Completed");
  EXPECT_EQ(first["paymentMethod"], "cash");
  EXPECT_EQ(first["customerName"], "Ada Obi");
  // branchId and cashierId come back as objects holding the id and a display name, not as bare
  // ids.
  EXPECT_EQ(first["branchId"]["_id"], shop.branch);
  EXPECT_FALSE(first["branchId"]["branchName"].get<std::string>().empty());
  EXPECT_EQ(first["cashierId"]["_id"], shop.account.user_id);
  EXPECT_FALSE(first["cashierId"]["name"].get<std::string>().empty());
  EXPECT_EQ(first["items"][0]["itemId"]["name"], "Rice");
  EXPECT_EQ(first["items"][0]["category"]["name"], "Grains");
  EXPECT_EQ(first["items"][1]["packageType"], "piece");
  // Fetching the sale by its id returns exactly the body the create call answered with.
  EXPECT_EQ(shop.get("/sales/" + first["_id"].get<std::string>()).body, first);

  // The discount never takes the total below zero; numbers run on per business.
  json second = sell(shop, {line(rice, 1, "piece", 300)}, {{"globalDiscount", 5000}});
  EXPECT_EQ(second["invoiceNo"], "INV-000002");
  // A 5000 discount on 300 is held at a total of 0 instead of going negative.
  EXPECT_DOUBLE_EQ(second["totalAmount"], 0);
  // With no customer given, the walk-in name from sale_request is kept.
  EXPECT_EQ(second["customerName"], "Walk-in Customer");
  Shop other(server, server.createBusiness("Other Shop"));
  json theirs = sell(other, {line(other.item("Salt"), 1, "piece", 100)});
  // The other business's first sale is numbered from 1 again, independently of this shop.
  EXPECT_EQ(theirs["invoiceNo"], "INV-000001");
}

TEST(SalesHttp, PartialAndCreditSalesOpenADebtThatDeletionDrops) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json rice = carton_item(shop, "Rice");
  // A partial sale of one carton at 6000 with 2500 paid, to a customer who is saved.
  json partial = sell(shop, {line(rice, 1, "carton", 6000)},
                      {{"paymentMethod", "partial"}, {"amountPaid", 2500}, {"customerName", "Musa Bello"},
                       {"customerPhone", "08030000001"}, {"saveAsCustomer", true}});
  EXPECT_DOUBLE_EQ(partial["amountPaid"], 2500);
  // The balance is the total less the amount paid: 6000 − 2500 = 3500.
  EXPECT_DOUBLE_EQ(partial["balanceAmount"], 3500);
  json debts = debts_of_sale(shop, partial);
  ASSERT_EQ(debts.size(), 1u);
  EXPECT_EQ(debts[0]["type"], "RECEIVABLE");
  EXPECT_EQ(debts[0]["partyName"], "Musa Bello");
  // The debt records the whole sale total, the part paid and what remains. Its _id is the one the
  // sale answers with as debtId.
  EXPECT_DOUBLE_EQ(debts[0]["amount"], 6000);
  EXPECT_DOUBLE_EQ(debts[0]["paidAmount"], 2500);
  EXPECT_DOUBLE_EQ(debts[0]["remainingAmount"], 3500);
  EXPECT_EQ(debts[0]["status"], "PARTIALLY_PAID");
  EXPECT_EQ(debts[0]["_id"], partial["debtId"]);

  // saveAsCustomer made the customer, and the next sale to the same phone finds it again.
  ASSERT_TRUE(partial["customerId"].is_string());
  // A credit sale to the same phone under a different name, with nothing paid.
  json credit = sell(shop, {line(rice, 2, "piece", 300)},
                     {{"paymentMethod", "debt"}, {"customerName", "Musa B."}, {"customerPhone", "08030000001"},
                      {"saveAsCustomer", true}});
  // The customer is matched by phone, so this sale links to the customer the first sale created.
  EXPECT_EQ(credit["customerId"], partial["customerId"]);
  EXPECT_DOUBLE_EQ(credit["amountPaid"], 0);
  // Two pieces at 300 leave a balance of 600 with nothing paid, so this debt is UNPAID rather than
  // partly paid.
  EXPECT_DOUBLE_EQ(credit["balanceAmount"], 600);
  EXPECT_EQ(debts_of_sale(shop, credit)[0]["status"], "UNPAID");
  // Searching by a prefix of the phone finds a single customer, so the second save made no
  // duplicate.
  EXPECT_EQ(shop.get("/customers?search=0803000").body["meta"]["total"], 1);

  EXPECT_EQ(shop.del("/sales/" + partial["_id"].get<std::string>()).status, 200);
  // Deleting the partial sale drops its debt, leaving only the credit sale's receivable.
  EXPECT_TRUE(debts_of_sale(shop, partial).empty());
  EXPECT_EQ(shop.get("/debts?type=RECEIVABLE").body["meta"]["total"], 1);

  // A cash sale owes nothing.
  EXPECT_TRUE(debts_of_sale(shop, sell(shop, {line(rice, 1, "piece", 300)})).empty());
}

TEST(SalesHttp, SplitPaymentsAreKeptWithTheirParts) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json soap = shop.item("Soap", {{"sellingPricePerPiece", 3500}});
  json split = sell(shop, {line(soap, 1, "piece", 3500)},
                    {{"paymentMethod", "bank"}, {"isSplitPayment", true},
                     {"splitPayment", {{"cash", 1000}, {"bank", 2500}}}});
  EXPECT_TRUE(split["isSplitPayment"]);
  // The split parts come back as numbers, and the payment method is kept as sent.
  EXPECT_EQ(split["splitPayment"], (json{{"cash", 1000.0}, {"bank", 2500.0}}));
  EXPECT_EQ(split["paymentMethod"], "bank");
  // A sale without a split has no splitPayment key at all.
  EXPECT_FALSE(sell(shop, {line(soap, 1, "piece", 3500)}).contains("splitPayment"));
}

TEST(SalesHttp, RefusedSalesSayWhyAndChangeNothing) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json soap = shop.item("Soap", {{"quantityInPiece", 10}, {"sellingPricePerPiece", 1000}});
  struct Case {
    const char* name;
    json body;
    std::string message;
  };
  // Each body would be accepted except for the one fault its name gives. In the split case the
  // total is 5 × 999.92 = 4999.6, which the message shows rounded as ₦5,000, while the parts add
  // up to 4999.
  const std::vector<Case> cases = {
      {"split short of the total",
       sale_request(shop, {line(soap, 5, "piece", 999.92)},
                    {{"isSplitPayment", true}, {"paymentMethod", "bank"}, {"splitPayment", {{"cash", 2000}, {"bank", 2999}}}}),
       "splitPayment cash \u20A62,000 + bank \u20A62,999 must equal the total to pay \u20A65,000"},
      {"partial without a customer",
       sale_request(shop, {line(soap, 1, "piece", 1000)}, {{"paymentMethod", "partial"}, {"amountPaid", 100}}),
       "a partial sale needs a customer: an existing customer or a name and phone"},
      {"partial paying it all",
       sale_request(shop, {line(soap, 1, "piece", 1000)},
                    {{"paymentMethod", "partial"}, {"amountPaid", 1000}, {"customerName", "Ada"}, {"customerPhone", "1"}}),
       "amountPaid must be more than 0 and less than the total to pay \u20A61,000"},
      {"quantity off the quarter steps", sale_request(shop, {line(soap, 1.3, "piece", 1000)}),
       "items[0].quantity must be a positive multiple of 0.25"},
      {"no lines", sale_request(shop, {}), "items must contain at least one line"},
      {"discount as text", sale_request(shop, {[&] { json l = line(soap, 1, "piece", 1000); l["discount"] = "5"; return l; }()}),
       "items[0].discount must be a number"},
      {"unknown payment method", sale_request(shop, {line(soap, 1, "piece", 1000)}, {{"paymentMethod", "cheque"}}),
       "paymentMethod must be one of cash, bank, partial, debt"},
      {"branch of nobody", sale_request(shop, {line(soap, 1, "piece", 1000)}, {{"branchId", "0123456789abcdef01234567"}}),
       "branchId does not name a branch of this business"},
      {"customer of nobody",
       sale_request(shop, {line(soap, 1, "piece", 1000)}, {{"customerId", "0123456789abcdef01234567"}}),
       "customerId does not name a customer of this business"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto res = shop.post("/sales", c.body);
    EXPECT_EQ(res.status, 400) << res.raw;
    ASSERT_TRUE(res.body["message"].is_array()) << res.raw;
    // The expected message only has to appear somewhere in the array, so a body may raise other
    // messages besides the one checked.
    EXPECT_NE(std::find(res.body["message"].begin(), res.body["message"].end(), c.message), res.body["message"].end())
        << res.raw;
  }
  // None of the refused bodies took stock or created a sale or a debt.
  EXPECT_DOUBLE_EQ(stock_of(shop, soap)["totalQuantity"], 10);
  EXPECT_EQ(shop.get("/sales").body["meta"]["total"], 0);
  EXPECT_EQ(shop.get("/debts").body["meta"]["total"], 0);
}

TEST(SalesHttp, TodaysFiguresFollowTheDayInLagosAcrossMidnight) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  json soap = shop.item("Soap", {{"sellingPricePerPiece", 100}});
  // The three amounts, 1000, 2000 and 4000, are distinct, so each figure below shows exactly which
  // sales it counted.
  json late = sell(shop, {line(soap, 1, "piece", 1000)});
  json early = sell(shop, {line(soap, 1, "piece", 2000)});
  json now = sell(shop, {line(soap, 1, "piece", 4000)});

  // Lagos midnight of today is 23:00 UTC of the day before.
  std::string today = domain::business_date(domain::now_utc_ms());
  // This is the start of today's business day in milliseconds. One millisecond before it falls on
  // yesterday.
  int64_t midnight = domain::business_day_span(today)->fromMs;
  // Rewrites createdAt through PATCH, which the shop may do because it acts as the owner.
  auto move = [&](const json& sale, int64_t ms) {
    auto res = shop.patch("/sales/" + sale["_id"].get<std::string>(), {{"createdAt", domain::iso_utc(ms)}});
    ASSERT_EQ(res.status, 200) << res.raw;
  };
  move(late, midnight - 1);  // 23:59:59.999 yesterday in Lagos, 22:59:59.999 UTC
  move(early, midnight);     // 00:00 today in Lagos, still yesterday in UTC

  auto list = shop.get("/sales");
  // Today's figures count early and now, 2000 + 4000 = 6000 over 2 sales. Late's 1000 falls on
  // yesterday, while the list total still counts all 3.
  EXPECT_DOUBLE_EQ(list.body["todayRevenue"], 6000);
  EXPECT_EQ(list.body["todayTransactions"], 2);
  EXPECT_EQ(list.body["meta"]["total"], 3);
  auto dashboard = shop.get("/analytics/dashboard").body;
  EXPECT_DOUBLE_EQ(dashboard["todaySales"], 6000);
  EXPECT_EQ(dashboard["todayCount"], 2);
  // The last weekly trend entry is today and the one before it is yesterday, which holds late's
  // 1000.
  EXPECT_DOUBLE_EQ(dashboard["weeklyTrends"][5]["total"], 1000);
  EXPECT_DOUBLE_EQ(dashboard["weeklyTrends"][6]["total"], 6000);

  std::string yesterday = domain::shift_business_date(today, -1);
  auto on_yesterday = shop.get("/sales?date=" + yesterday).body;
  // A date filter selects the business day, so only late counts as yesterday even though early is
  // still yesterday in UTC.
  ASSERT_EQ(on_yesterday["data"].size(), 1u);
  EXPECT_EQ(on_yesterday["data"][0]["_id"], late["_id"]);
  EXPECT_EQ(shop.get("/sales?date=" + today).body["meta"]["total"], 2);
  // startDate and endDate are both inclusive, so together they cover all 3 sales.
  EXPECT_EQ(shop.get("/sales?startDate=" + yesterday + "&endDate=" + today).body["meta"]["total"], 3);
  (void)now;
}

TEST(SalesHttp, ListFiltersAndPages) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  auto second_branch = data_of(shop.post("/branches", {{"branchName", "Yaba"}, {"location", "Yaba"}}).body);
  std::string grains = shop.category("Grains");
  json rice = carton_item(shop, "Basmati Rice", {{"category", grains}});
  json soap = shop.item("Soap");
  // Three sales are made: rice to Ada Obi with a phone, soap to Chidi Eze, and soap in the second
  // branch. The second of them becomes INV-000002.
  sell(shop, {line(rice, 1, "piece", 300)}, {{"customerName", "Ada Obi"}, {"customerPhone", "0801"}});
  sell(shop, {line(soap, 1, "piece", 100)}, {{"customerName", "Chidi Eze"}});
  sell(shop, {line(soap, 2, "piece", 100)}, {{"branchId", second_branch["_id"]}});
  // The first seven characters of the business date are the year and month. They are split below,
  // and stoi drops the month's leading zero, so 03 is sent as 3.
  std::string this_month = domain::business_date(domain::now_utc_ms()).substr(0, 7);

  struct Case {
    std::string query;
    int total;
  };
  // Search matches the customer's name, the phone, the invoice number and the item name; a
  // lowercase basmati finds Basmati Rice. %25 decodes to a percent sign, which must match only
  // itself and so finds nothing.
  const std::vector<Case> cases = {
      {"", 3},
      {"search=ada", 1},
      {"search=0801", 1},
      {"search=INV-000002", 1},
      {"search=basmati", 1},
      {"search=100%25", 0},  // a literal percent sign, not a wildcard
      {"branchId=" + second_branch["_id"].get<std::string>(), 1},
      {"category=" + grains, 1},
      {"month=" + std::to_string(std::stoi(this_month.substr(5))) + "&year=" + this_month.substr(0, 4), 3},
      {"startDate=2001-01-01&endDate=2001-01-31", 0},
  };
  for (const auto& c : cases) {
    auto res = shop.get("/sales?" + c.query);
    EXPECT_EQ(res.status, 200) << c.query << " " << res.raw;
    EXPECT_EQ(res.body["meta"]["total"], c.total) << c.query;
    // The default page size holds every filtered set here, so data has as many entries as the
    // total.
    EXPECT_EQ(res.body["data"].size(), static_cast<size_t>(c.total)) << c.query;
  }

  auto page = shop.get("/sales?page=2&limit=2").body;
  // 3 sales at 2 per page make 2 pages, and page 2 holds the one sale left.
  EXPECT_EQ(page["meta"], (json{{"total", 3}, {"page", 2}, {"lastPage", 2}, {"limit", 2}}));
  ASSERT_EQ(page["data"].size(), 1u);
  EXPECT_EQ(page["data"][0]["invoiceNo"], "INV-000001");  // newest first

  // Each of these is refused with 400 rather than read as no filter: an impossible day of the
  // month, a word in place of a date, month 13, and a month without its year.
  for (const char* bad : {"date=2026-02-30", "startDate=yesterday", "month=13&year=2026", "month=3"})
    EXPECT_EQ(shop.get(std::string("/sales?") + bad).status, 400) << bad;
}

// Totals of periods of whole days come from the kept daily counts, so they must follow a sale
// moved to another day or branch's day and a sale deleted, open-ended periods included.
TEST(SalesHttp, ListTotalsStayExactAsSalesMoveAndGo) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  std::string yaba = data_of(shop.post("/branches", {{"branchName", "Yaba"}, {"location", "Yaba"}}).body)["_id"];
  json soap = shop.item("Soap");
  std::vector<json> sales;
  // Odd i go to Yaba, so sales 1, 3 and 5 are Yaba sales and 0, 2 and 4 are main-branch sales.
  for (int i = 0; i < 6; ++i)
    sales.push_back(sell(shop, {line(soap, 1, "piece", 100)}, i % 2 ? json{{"branchId", yaba}} : json::object()));

  std::string today = domain::business_date(domain::now_utc_ms());
  std::string yesterday = domain::shift_business_date(today, -1);
  std::string last_week = domain::shift_business_date(today, -7);
  auto move = [&](const json& sale, const std::string& day) {
    // Noon of the business day keeps the moved sale well inside that day.
    int64_t noon = domain::business_day_span(day)->fromMs + 12LL * 60 * 60 * 1000;
    auto res = shop.patch("/sales/" + sale["_id"].get<std::string>(), {{"createdAt", domain::iso_utc(noon)}});
    ASSERT_EQ(res.status, 200) << res.raw;
  };
  move(sales[0], yesterday);
  move(sales[1], last_week);
  move(sales[2], last_week);
  move(sales[2], yesterday);  // moved twice: only its last day keeps it
  // Sale 3, a Yaba sale, is deleted and must leave every count.
  ASSERT_EQ(shop.del("/sales/" + sales[3]["_id"].get<std::string>()).status, 200);
  // Left: main yesterday (0, 2), Yaba last week (1), main today (4), Yaba today (5).

  struct Case {
    std::string query;
    int total;
  };
  // Today holds sales 4 and 5, and yesterday holds 0 and 2; last week through yesterday adds sale
  // 1, giving 3. An open start at yesterday gives 0, 2, 4 and 5, while an open end at yesterday
  // gives 0, 1 and 2. Yaba holds 1 and 5.
  const std::vector<Case> cases = {
      {"", 5},
      {"date=" + today, 2},
      {"date=" + yesterday, 2},
      {"startDate=" + last_week + "&endDate=" + yesterday, 3},
      {"startDate=" + yesterday, 4},
      {"endDate=" + yesterday, 3},
      {"branchId=" + yaba, 2},
      {"branchId=" + yaba + "&date=" + today, 1},
      {"branchId=" + shop.branch + "&startDate=" + last_week + "&endDate=" + yesterday, 2},
      {"startDate=2001-01-01&endDate=2001-01-31", 0},
  };
  for (const auto& c : cases) {
    // limit=100 raises the page size above every total, so data must hold exactly the total.
    auto res = shop.get("/sales?limit=100&" + c.query);
    ASSERT_EQ(res.status, 200) << c.query << " " << res.raw;
    EXPECT_EQ(res.body["meta"]["total"], c.total) << c.query;
    EXPECT_EQ(res.body["data"].size(), static_cast<size_t>(c.total)) << c.query;
  }
}

TEST(SalesHttp, OneBusinessNeverSeesOrTouchesAnothersSales) {
  TestServer server;
  Shop mine(server, server.signInAsOwner());
  Shop theirs(server, server.createBusiness("Other Shop"));
  json rice = carton_item(mine, "Rice");
  // A debt sale, so that there is also a debt the other business must not see.
  json sale = sell(mine, {line(rice, 1, "carton", 6000)},
                   {{"paymentMethod", "debt"}, {"customerName", "Ada"}, {"customerPhone", "0801"}});
  std::string id = sale["_id"].get<std::string>();

  EXPECT_EQ(theirs.get("/sales/" + id).status, 404);
  EXPECT_EQ(theirs.del("/sales/" + id).status, 404);
  // Reading, deleting or editing the sale from another business gets 404, as if the sale did not
  // exist.
  EXPECT_EQ(theirs.patch("/sales/" + id, {{"note", "mine now"}}).status, 404);
  EXPECT_EQ(theirs.get("/sales").body["meta"]["total"], 0);
  EXPECT_EQ(theirs.get("/debts").body["meta"]["total"], 0);
  EXPECT_DOUBLE_EQ(theirs.get("/analytics/dashboard").body["todaySales"], 0);
  // Their till cannot sell from my shelf or book into my branch.
  theirs.post("/sales", sale_request(theirs, {line(rice, 1, "carton", 1)}));
  EXPECT_DOUBLE_EQ(stock_of(mine, rice)["quantityInCarton"], 9);
  // Booking into my branch from their till is refused.
  EXPECT_EQ(theirs.post("/sales", sale_request(theirs, {line(rice, 1, "carton", 1)}, {{"branchId", mine.branch}})).status,
            400);
  EXPECT_EQ(mine.get("/sales/" + id).status, 200);
}

TEST(SalesHttp, PermissionsOfTheTillHistoryAndRefunds) {
  TestServer server;
  Account owner = server.signInAsOwner();
  Shop shop(server, owner);
  json soap = shop.item("Soap");
  json sale = sell(shop, {line(soap, 1, "piece", 100)});
  std::string id = sale["_id"].get<std::string>();
  Account cashier = server.createStaff(owner, "till@test.kudiro", {{"create_sales", true}});
  Account clerk = server.createStaff(owner, "clerk@test.kudiro");
  Account manager = server.createStaff(owner, "manager@test.kudiro",
                                       {{"view_sales_history", true}, {"process_refund", true}});
  json body = sale_request(shop, {line(soap, 1, "piece", 100)});

  // create_sales lets the cashier sell. The clerk, with no permission, gets 403, and an empty
  // token gets 401.
  EXPECT_EQ(server.post("/sales", body, cashier.access_token).status, 201);
  EXPECT_EQ(server.post("/sales", body, clerk.access_token).status, 403);
  EXPECT_EQ(server.post("/sales", body, "").status, 401);
  // Selling does not open the sales history list.
  EXPECT_EQ(server.get("/sales", cashier.access_token).status, 403);
  EXPECT_EQ(server.get("/sales/" + id, cashier.access_token).status, 200);  // the receipt after checkout
  // view_sales_history opens the list.
  EXPECT_EQ(server.get("/sales", manager.access_token).status, 200);
  // The cashier may not delete a sale, but the manager, who holds view_sales_history and
  // process_refund, may.
  EXPECT_EQ(server.del("/sales/" + id, cashier.access_token).status, 403);
  // Only the owner moves a sale to another time.
  EXPECT_EQ(server.patch("/sales/" + id, {{"createdAt", "2026-01-01T10:00:00Z"}}, manager.access_token).status, 403);
  // Fields other than createdAt, such as note, may be changed by the manager.
  EXPECT_EQ(server.patch("/sales/" + id, {{"note", "Receipt reprinted"}}, manager.access_token).status, 200);
  EXPECT_EQ(server.del("/sales/" + id, manager.access_token).status, 200);
}
