// Searching expenses and debts: what a term matches (letters without case, % and _ as
// themselves, short and long terms alike), exact totals under every filter, pages in list
// order, another business's rows never counted, a search repeated after a write showing
// the write, and every answer the same as a plain recount of the records written so far.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "stock_fixture.hpp"

namespace {

using kudiro::stock_test::data_of;
using kudiro::stock_test::Shop;
using kudiro::test_support::TestServer;
using nlohmann::json;

// Uses EXPECT_EQ rather than ASSERT_EQ, so a failed create is reported with the raw response and
// the helper still goes on to read the `_id` from the data envelope.
std::string id_of(const kudiro::test_support::Response& res) {
  EXPECT_EQ(res.status, 201) << res.raw;
  return data_of(res.body)["_id"].get<std::string>();
}

// Keeps the rows in the order the list returned them, so comparing the vectors checks order as
// well as which rows came back.
std::vector<std::string> field(const json& list, const char* name) {
  std::vector<std::string> out;
  for (const auto& row : list) out.push_back(row[name].get<std::string>());
  return out;
}

// `lekki` holds the id of a second branch. When the struct is built from a shop alone, as in the
// later tests, it is left empty.
struct Expenses {
  Shop& shop;
  std::string lekki;

  // An empty `branch` means the shop's own branch, which `body` supplies. Returns the new
  // expense's id.
  std::string add(const std::string& title, const std::string& description, const std::string& category,
                  const std::string& date, const std::string& branch = "") {
    return id_of(shop.post("/expenses", body(title, description, category, date, branch)));
  }
  // The amount is always 1000, since no search here depends on it. The same full body serves both
  // creating and patching.
  json body(const std::string& title, const std::string& description, const std::string& category,
            const std::string& date, const std::string& branch = "") const {
    return {{"title", title}, {"amount", 1000},     {"category", category},
            {"description", description}, {"date", date}, {"branchId", branch.empty() ? shop.branch : branch}};
  }
  // The query string goes out as given, so callers percent-encode it themselves. For example,
  // `%25` sends a literal `%`.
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
  // "Staff_lunch" and "Staff lunch" differ only by the underscore, so a search for `_` that acted
  // as a wildcard would also match the second.
  e.add("Staff_lunch", "", "welfare", "2026-03-05");
  e.add("Staff lunch", "", "welfare", "2026-03-06");
  // Another business's diesel is never found here.
  Shop other(server, server.createBusiness("Shop B"));
  // Built from the other shop alone, so its expense goes to that shop's own branch through
  // `body`'s fallback.
  Expenses{other}.add("Diesel drums", "", "utility", "2026-03-01");

  struct Case {
    std::string query;
    std::vector<std::string> titles;  // page 1, newest first
    int total;
  };
  // Totals count every match, not just the rows on the page. With limit=1, page 2 holds the second
  // of two matches and still reports total 2. Page 3 is past the end: it is empty but keeps total
  // 2. Dates order the results, so "DIESEL top-up" (03-02) comes before "Generator fuel" (03-01).
  // "50%25" decodes to "50%", which is in "50% of the year" but not in "Water 50 litres".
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
  // Each call sends a fresh GET and reads only `meta.total`.
  auto total = [&](const std::string& query) { return e.list(query)["meta"]["total"].get<int>(); };
  // These searches run before any write. An answer that ignored the later writes would keep
  // returning these same counts.
  ASSERT_EQ(total("search=diesel"), 1);
  ASSERT_EQ(total("search=diesel&category=utility"), 1);

  // Dated 03-04, the new row sorts ahead of "Generator fuel" (03-01).
  e.add("Diesel drum", "", "utility", "2026-03-04");
  EXPECT_EQ(field(e.list("search=diesel")["data"], "title"), (std::vector<std::string>{"Diesel drum", "Generator fuel"}));

  // Sends the full body. The new description now holds "diesel", and the 03-05 date puts the row
  // first.
  ASSERT_EQ(shop.patch("/expenses/" + rent, e.body("Shop rent", "and diesel", "operations", "2026-03-05")).status, 200);
  EXPECT_EQ(field(e.list("search=diesel")["data"], "title"),
            (std::vector<std::string>{"Shop rent", "Diesel drum", "Generator fuel"}));

  // Moves fuel from utility to maintenance. The utility count stays at 1 only because "Diesel
  // drum" is also utility.
  ASSERT_EQ(shop.patch("/expenses/" + fuel, e.body("Generator fuel", "Diesel", "maintenance", "2026-03-01")).status,
            200);
  EXPECT_EQ(total("search=diesel&category=utility"), 1);
  EXPECT_EQ(total("search=diesel&category=maintenance"), 1);

  // After fuel is gone, "Diesel drum" (title) and "Shop rent" (description) are the only diesel
  // matches left.
  ASSERT_EQ(shop.del("/expenses/" + fuel).status, 200);
  EXPECT_EQ(total("search=diesel"), 2);
  EXPECT_EQ(total("search=diesel&category=maintenance"), 0);
}

// Every debt is 10000 and dated 2026-03-01, so only name, phone, type and creation order tell them
// apart. Returns the data object so callers can read `_id`.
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
  // Each of these lambdas sends its own GET, so a single case queries the service twice.
  auto names = [&](const std::string& query) { return field(shop.get("/debts?" + query).body["data"], "partyName"); };
  auto total = [&](const std::string& query) { return shop.get("/debts?" + query).body["meta"]["total"].get<int>(); };

  struct Case {
    std::string query;
    std::vector<std::string> names;
    int total;
  };
  // Debts list newest-created first, so "OLAM depot" comes before "Olam Nigeria". "555" matches
  // the phones "0803 555 0101" and "0812 000 5550". "i_L" matches "Chi_Ltd" only, because "Chi
  // Ltd" has a space where the underscore is.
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
  // The repayment equals the full 10000 amount, and the debt is then listed under PAID.
  EXPECT_EQ(names("search=ltd&status=PAID"), std::vector<std::string>{"Chi Ltd"});
  // "Chi_Ltd" has had no repayment, so it is the one "ltd" debt still UNPAID.
  EXPECT_EQ(total("search=ltd&status=UNPAID"), 1);
  ASSERT_EQ(shop.del("/debts/" + chi["_id"].get<std::string>()).status, 200);
  // Once "Chi Ltd" is deleted, "ltd" finds only "Chi_Ltd", and "555" finds only Olam's phone.
  EXPECT_EQ(total("search=ltd"), 1);
  EXPECT_EQ(total("search=555"), 1);
}

// Changes only the bytes A–Z and leaves every other byte as it is, so the recount ignores case for
// ASCII letters only.
std::string lower_ascii(std::string text) {
  for (auto& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A plain substring test, so `%` and `_` count only as themselves. An empty term is found in any
// text.
bool holds(const std::string& text, const std::string& term) {
  return lower_ascii(text).find(lower_ascii(term)) != std::string::npos;
}

// Page `page` of `limit` out of `ordered`, and how many there are: what a list answers.
template <typename Record>
std::pair<std::vector<std::string>, int> page_of(const std::vector<Record>& ordered, int limit, int page) {
  std::vector<std::string> ids;
  // Starts at index (page-1)*limit. With limit 3, page 2 reads indices 3–5, and page 4 starts at
  // index 9, which is past the end of any list shorter than ten. The total is the full match count
  // whatever the page.
  for (std::size_t i = static_cast<std::size_t>((page - 1) * limit); i < ordered.size() && ids.size() < std::size_t(limit); ++i)
    ids.push_back(ordered[i].id);
  return {ids, static_cast<int>(ordered.size())};
}

std::vector<std::string> ids_of(const json& rows) { return field(rows, "_id"); }

// {20,1} fits a whole result. {3,1} and {3,2} are consecutive pages, and {3,4} usually lands past
// the end.
const std::vector<std::pair<int, int>> kPages = {{20, 1}, {3, 1}, {3, 2}, {3, 4}};  // limit, page

struct ExpenseRecord {
  // Every field is kept as the service's string. `date` and `created_at` are compared as strings
  // when sorting.
  std::string id, title, description, category, branch, date, created_at;
};

// The records as the service answered them, kept in step with every write the test makes.
struct ExpenseBook {
  Expenses& e;
  std::vector<ExpenseRecord> records;

  // The response gives `branchId` as an object holding `_id`, while requests send the bare id
  // string.
  ExpenseRecord from(const json& d) const {
    return {d["_id"], d["title"], d["description"], d["category"], d["branchId"]["_id"], d["date"], d["createdAt"]};
  }
  void add(const std::string& title, const std::string& description, const std::string& category,
           const std::string& date, const std::string& branch) {
    auto res = e.shop.post("/expenses", e.body(title, description, category, date, branch));
    ASSERT_EQ(res.status, 201) << res.raw;
    records.push_back(from(data_of(res.body)));
  }
  // Patches only the given fields, then replaces the local record with the service's answer, so
  // fields the test never sets, such as `createdAt`, stay exact. Looks rows up by their current
  // title, so a renamed row must be found by its new name.
  void edit(const std::string& title, const json& changes) {
    auto& r = find(title);
    auto res = e.shop.patch("/expenses/" + r.id, changes);
    ASSERT_EQ(res.status, 200) << res.raw;
    r = from(data_of(res.body));
  }
  // Reads the id before deleting, and removes the local copy only after the service answers 200.
  void remove(const std::string& title) {
    auto id = find(title).id;
    ASSERT_EQ(e.shop.del("/expenses/" + id).status, 200);
    std::erase_if(records, [&](const auto& r) { return r.id == id; });
  }
  // Expects the title to exist and be unique, and every title this test uses is unique.
  ExpenseRecord& find(const std::string& title) {
    return *std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.title == title; });
  }

  // Newest day first, then the latest recorded, then the larger id.
  std::vector<ExpenseRecord> recount(const std::string& term, const std::string& category,
                                     const std::string& branch) const {
    std::vector<ExpenseRecord> out;
    // A newline joins title and description, so a term cannot match across the join, for example
    // "rent" followed by "March".
    for (const auto& r : records)
      if (holds(r.title + "\n" + r.description, term) && (category.empty() || r.category == category) &&
          (branch.empty() || r.branch == branch))
        out.push_back(r);
    // Sorts descending on the whole tuple. YYYY-MM-DD strings sort in date order, and `created_at`
    // then `id` break ties within a day.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
      return std::tie(a.date, a.created_at, a.id) > std::tie(b.date, b.created_at, b.id);
    });
    return out;
  }

  void check(const std::string& step) {
    // "zzz" matches nothing, and "di" is a two-letter term.
    const std::vector<std::string> terms = {"diesel", "DIESEL", "rent", "di", "zzz"};
    const std::vector<std::pair<std::string, std::string>> filters = {
        {"", ""}, {"utility", ""}, {"", e.lekki}, {"operations", e.shop.branch}};
    for (const auto& term : terms) {
      for (const auto& [category, branch] : filters) {
        auto expected = recount(term, category, branch);
        for (auto [limit, page] : kPages) {
          // The terms contain only letters, so the query needs no percent-encoding. Each step
          // sends 5 terms × 4 filters × 4 pages = 80 requests.
          std::string query = "search=" + term + "&limit=" + std::to_string(limit) + "&page=" + std::to_string(page);
          if (!category.empty()) query += "&category=" + category;
          if (!branch.empty()) query += "&branchId=" + branch;
          auto body = e.list(query);
          auto [ids, total] = page_of(expected, limit, page);
          EXPECT_EQ(ids_of(body["data"]), ids) << step << ": " << query;
          EXPECT_EQ(body["meta"]["total"], total) << step << ": " << query;
        }
      }
    }
  }
};

TEST(FinanceSearch, ExpenseSearchesAgreeWithARecountAcrossWritesEditsAndDeletes) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  auto lekki = data_of(shop.post("/branches", {{"branchName", "Lekki"}, {"location", "Lekki"}}).body)["_id"];
  Expenses e{shop, lekki.get<std::string>()};
  ExpenseBook book{e};
  const std::string main = shop.branch;
  book.add("Generator diesel", "", "utility", "2026-03-01", main);
  book.add("Diesel top-up", "for the Lekki generator", "operations", "2026-03-02", e.lekki);
  book.add("Shop rent", "March", "operations", "2026-03-02", main);
  book.add("Water", "bought with the diesel", "utility", "2026-03-03", e.lekki);
  book.add("Diesel drum", "", "maintenance", "2026-03-03", main);
  book.add("Staff lunch", "", "welfare", "2026-03-01", main);
  book.add("DIESEL 50 litres", "", "utility", "2026-03-04", main);
  book.add("Repairs", "generator", "maintenance", "2026-03-02", e.lekki);
  book.add("Diesel for the van", "", "operations", "2026-03-02", main);
  book.check("seeded");

  // Each step is one write, then every search again: the first answer after a write must show it.
  book.add("Diesel, Lekki", "", "utility", "2026-03-02", e.lekki);  // between rows of its day
  book.check("added");
  book.edit("Shop rent", {{"description", "and diesel money"}, {"date", "2026-03-05"}});  // now matches, moves up
  book.check("edited into the search");
  book.edit("Generator diesel", {{"title", "Generator fuel"}, {"category", "maintenance"}});  // no longer matches
  book.check("edited out of the search");
  book.edit("Water", {{"category", "operations"}, {"branchId", main}});  // same words, other keys
  book.check("edited keys");
  book.remove("Diesel drum");
  book.check("deleted a match");
  book.remove("Staff lunch");
  book.check("deleted another row");
  book.add("Rent deposit", "diesel", "operations", "2026-03-05", main);
  book.check("added after deletes");
}

struct DebtRecord {
  std::string id, name, phone, type, status, created_at;
};

TEST(FinanceSearch, DebtSearchesAgreeWithARecountAcrossRepaymentsAdditionsAndDeletes) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  std::vector<DebtRecord> records;
  // Drops any earlier copy with the same id and appends the new one. Vector order does not matter
  // because `check` sorts before comparing.
  auto keep = [&](const json& d) {
    DebtRecord r{d["_id"], d["partyName"], d["partyPhone"], d["type"], d["status"], d["createdAt"]};
    std::erase_if(records, [&](const auto& old) { return old.id == r.id; });
    records.push_back(r);
    return r.id;
  };
  auto add = [&](const std::string& type, const std::string& name, const std::string& phone) {
    return keep(record_debt(shop, type, name, phone));
  };
  // `how` is the path segment, "repay" or "add-debt". The new status is read from the response,
  // never assumed.
  auto move_money = [&](const std::string& id, const std::string& how, int amount) {
    auto res = shop.patch("/debts/" + id + "/" + how, {{"amount", amount}, {"date", "2026-03-05"}, {"note", ""}});
    ASSERT_EQ(res.status, 200) << res.raw;
    keep(data_of(res.body));
  };
  // Debts match on name or phone. All debts share one incurred date, so the order uses only
  // `createdAt`, then id, descending.
  auto check = [&](const std::string& step) {
    // "ch" matches "Chi Ltd", "Chinedu Olam" and "Mama Nkechi". "olam" also matches "Chinedu Olam"
    // through its last name.
    const std::vector<std::string> terms = {"olam", "555", "ch", "zzz"};
    const std::vector<std::pair<std::string, std::string>> filters = {
        {"", ""}, {"PAYABLE", ""}, {"RECEIVABLE", "UNPAID"}, {"", "PAID"}};
    for (const auto& term : terms) {
      for (const auto& [type, status] : filters) {
        std::vector<DebtRecord> expected;
        for (const auto& r : records)
          if ((holds(r.name, term) || holds(r.phone, term)) && (type.empty() || r.type == type) &&
              (status.empty() || r.status == status))
            expected.push_back(r);
        std::sort(expected.begin(), expected.end(),
                  [](const auto& a, const auto& b) { return std::tie(a.created_at, a.id) > std::tie(b.created_at, b.id); });
        for (auto [limit, page] : kPages) {
          std::string query = "search=" + term + "&limit=" + std::to_string(limit) + "&page=" + std::to_string(page);
          if (!type.empty()) query += "&type=" + type;
          if (!status.empty()) query += "&status=" + status;
          auto body = shop.get("/debts?" + query).body;
          auto [ids, total] = page_of(expected, limit, page);
          EXPECT_EQ(ids_of(body["data"]), ids) << step << ": " << query;
          EXPECT_EQ(body["meta"]["total"], total) << step << ": " << query;
        }
      }
    }
  };
  auto olam = add("RECEIVABLE", "Olam Nigeria", "0803 555 0101");
  add("PAYABLE", "OLAM depot", "");
  add("RECEIVABLE", "Chi Ltd", "0812 000 5550");
  auto chinedu = add("PAYABLE", "Chinedu Olam", "");
  add("RECEIVABLE", "Mama Nkechi", "0803 555 7777");
  check("seeded");
  move_money(olam, "repay", 10000);  // UNPAID to PAID
  check("repaid");
  move_money(olam, "add-debt", 2500);  // PAID reopened
  check("added to");
  // Repays 4000 of 10000. The status this leaves is taken from the response.
  move_money(chinedu, "repay", 4000);
  check("repaid in part");
  ASSERT_EQ(shop.del("/debts/" + chinedu).status, 200);
  // Mirrors the deletion locally, since `keep` only adds or replaces records.
  std::erase_if(records, [&](const auto& r) { return r.id == chinedu; });
  check("deleted");
  // Its phone holds "555" and its name "Olam", so it enters both of those searches.
  add("PAYABLE", "Olam Ikeja", "0809 555 1234");
  check("added");
}

}  // namespace
