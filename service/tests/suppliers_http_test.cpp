// Suppliers over HTTP: the form, the search, duplicate names, access and isolation.
#include <gtest/gtest.h>

#include "stock_fixture.hpp"

using namespace kudiro::stock_test;

namespace {

// Builds a whole supplier form with every text field present and empty, then overlays extra. A
// test names only the fields it cares about, and any field left out is sent as "".
json form(const std::string& name, const json& extra = json::object()) {
  json body = {{"name", name}, {"category", ""}, {"address", ""}, {"contactPerson", ""}, {"phone", ""}, {"email", ""}};
  body.update(extra);
  return body;
}

// Reads `_id` from the data envelope; get<std::string> throws if the answer has no string id.
std::string id_of(const Response& res) { return data_of(res.body)["_id"].get<std::string>(); }

}  // namespace

TEST(SuppliersHttp, CreateReadEditAndDelete) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  // The spaces around the name check trimming. The extra fields set category, contact person,
  // phone and email, while address stays "" from form.
  auto made = shop.post("/suppliers", form("  Dangote Flour ", {{"category", "Grains"}, {"contactPerson", "Musa"},
                                                                 {"phone", "0803"}, {"email", "sales@dangote.test"}}));
  ASSERT_EQ(made.status, 201) << made.raw;
  json s = data_of(made.body);
  EXPECT_EQ(s["name"], "Dangote Flour");  // trimmed
  EXPECT_EQ(s["contactPerson"], "Musa");
  EXPECT_EQ(s["address"], "");
  std::string id = s["_id"];
  // A separate GET shows the email was stored, not just echoed in the create answer.
  EXPECT_EQ(data_of(shop.get("/suppliers/" + id).body)["email"], "sales@dangote.test");

  // Only name and address are non-empty, so contactPerson goes back to "" as the next check
  // expects.
  auto edited = shop.patch("/suppliers/" + id, form("Dangote Flour Mills", {{"address", "Apapa"}}));
  ASSERT_EQ(edited.status, 200) << edited.raw;
  EXPECT_EQ(data_of(edited.body)["address"], "Apapa");
  EXPECT_EQ(data_of(edited.body)["contactPerson"], "");  // the form is sent whole: an emptied field is emptied
  // An edit may keep its own name in another case.
  EXPECT_EQ(shop.patch("/suppliers/" + id, {{"name", "DANGOTE FLOUR MILLS"}}).status, 200);

  EXPECT_EQ(shop.del("/suppliers/" + id).status, 200);
  EXPECT_EQ(shop.get("/suppliers/" + id).status, 404);
  EXPECT_EQ(shop.del("/suppliers/" + id).status, 200);  // a repeated delete is no failure
  // Counts logs whose text contains " supplier D"; the supplier's name begins with D in all three
  // spellings used here.
  int audited = 0;
  for (const auto& log : data_of(shop.get("/audit-logs").body))
    if (log.dump().find(" supplier D") != std::string::npos) ++audited;
  EXPECT_EQ(audited, 4);  // added, updated twice, deleted once (the repeat deleted nothing)
}

TEST(SuppliersHttp, RefusesBadFormsAndDuplicateNames) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  // The first name is tried again later in another case; the second supplier's id is kept for
  // renames.
  ASSERT_EQ(shop.post("/suppliers", form("Coca-Cola")).status, 201);
  std::string other = id_of(shop.post("/suppliers", form("Pepsi")));

  struct Case {
    json body;
    int status;
    std::string message;
  };
  // Each case is posted, then its status and a message fragment are checked. A missing name and an
  // empty one give different messages, a name of spaces counts as empty, and a
  // same-name-in-another-case duplicate gets 409 naming the stored spelling.
  for (const Case& c : std::vector<Case>{
           {form(""), 400, "name must not be empty"},
           {form("   "), 400, "name must not be empty"},
           {json{{"phone", "0803"}}, 400, "name is required"},
           {form("Nestle", {{"email", "not-an-address"}}), 400, "email must be a valid email address"},
           {form("coca-cola"), 409, "A supplier named Coca-Cola already exists."},
       }) {
    auto res = shop.post("/suppliers", c.body);
    EXPECT_EQ(res.status, c.status) << c.body.dump() << " " << res.raw;
    EXPECT_NE(res.raw.find(c.message), std::string::npos) << res.raw;
  }
  // Renaming onto an existing name in another case gets 409 and an empty name gets 400; the GET
  // shows neither changed the record.
  EXPECT_EQ(shop.patch("/suppliers/" + other, {{"name", "COCA-COLA"}}).status, 409);
  EXPECT_EQ(shop.patch("/suppliers/" + other, {{"name", ""}}).status, 400);
  EXPECT_EQ(data_of(shop.get("/suppliers/" + other).body)["name"], "Pepsi");
}

TEST(SuppliersHttp, SearchesEveryTextAndPages) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  // Each supplier carries its search term in a different field, so each case shows one field is
  // searched.
  shop.post("/suppliers", form("Alpha Foods", {{"category", "Beverages"}}));
  shop.post("/suppliers", form("Beta Ltd", {{"contactPerson", "Ngozi Eze"}}));
  shop.post("/suppliers", form("Gamma", {{"phone", "08031234567"}, {"email", "orders@gamma.test"}}));
  shop.post("/suppliers", form("Delta 50%"));

  struct Case {
    std::string search;
    std::vector<std::string> names;
  };
  // Matching ignores case and finds substrings: "beverage" finds "Beverages" and "ORDERS@" a
  // lower-case email. "zzz" expects an empty list.
  for (const Case& c : std::vector<Case>{
           {"beverage", {"Alpha Foods"}},
           {"ngozi", {"Beta Ltd"}},
           {"0803123", {"Gamma"}},
           {"ORDERS@", {"Gamma"}},
           {"50%", {"Delta 50%"}},
           {"%", {"Delta 50%"}},  // a wildcard typed is a character searched for
           {"zzz", {}},
       }) {
    auto rows = data_of(shop.get("/suppliers?search=" + c.search).body);
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r["name"]);
    EXPECT_EQ(names, c.names) << c.search;
  }
  // With 4 suppliers and limit 3, page 2 holds 4 − 3 = 1 row and lastPage is ceil(4/3) = 2. In
  // name order (Alpha Foods, Beta Ltd, Delta 50%, Gamma) that row is Gamma.
  auto page = shop.get("/suppliers?limit=3&page=2").body;
  EXPECT_EQ(page["meta"], (json{{"total", 4}, {"page", 2}, {"lastPage", 2}, {"limit", 3}}));
  ASSERT_EQ(page["data"].size(), 1u);
  EXPECT_EQ(page["data"][0]["name"], "Gamma");  // listed by name
}

TEST(SuppliersHttp, AccessByPermissionAndBusiness) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  std::string id = id_of(shop.post("/suppliers", form("Alpha")));
  // The viewer may only view, the clerk has no permissions given, and the manager may view and
  // manage.
  Account viewer = server.createStaff(shop.account, "viewer@test.kudiro", {{"view_suppliers", true}});
  Account clerk = server.createStaff(shop.account, "clerk@test.kudiro");
  Account manager = server.createStaff(shop.account, "manager@test.kudiro",
                                       {{"view_suppliers", true}, {"manage_suppliers", true}});

  // The viewer may read the list and one record, but every write gets 403. The clerk cannot list,
  // and no token gives 401.
  EXPECT_EQ(server.get("/suppliers", viewer.access_token).status, 200);
  EXPECT_EQ(server.get("/suppliers/" + id, viewer.access_token).status, 200);
  EXPECT_EQ(server.post("/suppliers", form("Beta"), viewer.access_token).status, 403);
  EXPECT_EQ(server.patch("/suppliers/" + id, form("Beta"), viewer.access_token).status, 403);
  EXPECT_EQ(server.del("/suppliers/" + id, viewer.access_token).status, 403);
  EXPECT_EQ(server.get("/suppliers", clerk.access_token).status, 403);
  EXPECT_EQ(server.post("/suppliers", form("Beta"), manager.access_token).status, 201);
  EXPECT_EQ(server.get("/suppliers", "").status, 401);

  // Another business neither sees the supplier nor is kept from using its name.
  Account other = server.createBusiness("Shop B");
  // Another business's record answers 404, not 403, and is missing from its list.
  EXPECT_EQ(server.get("/suppliers/" + id, other.access_token).status, 404);
  EXPECT_EQ(server.patch("/suppliers/" + id, form("Mine"), other.access_token).status, 404);
  EXPECT_EQ(data_of(server.get("/suppliers", other.access_token).body).size(), 0u);
  // Name uniqueness holds only within one business.
  EXPECT_EQ(server.post("/suppliers", form("Alpha"), other.access_token).status, 201);
  // The delete's status is not checked; the point is that the owner's record still exists
  // afterwards.
  server.del("/suppliers/" + id, other.access_token);
  EXPECT_EQ(shop.get("/suppliers/" + id).status, 200);
}
