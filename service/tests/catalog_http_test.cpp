// The catalog over HTTP: who may read and change it, what an entry may hold, and that each
// business sees only its own.
#include <gtest/gtest.h>

#include "support/test_server.hpp"

using namespace kudiro::test_support;

namespace {

// Exercises the /catalog endpoints as the owner and as staff holding a single grant. It covers
// create, edit, list and delete, including defaults and list order. It checks the rules for name,
// price, type and currency, and which grant opens reading and which opens writing. It also checks
// that another business's entry behaves as if it did not exist. entry() builds a complete product
// entry, and the validation cases change one field of it at a time.
json entry(const std::string& name, double price = 1500) {
  return {{"name", name}, {"description", "Ankara, per yard"}, {"price", price}, {"type", "product"},
          {"unit", "yard"}, {"currency", "NGN"}};
}

}  // namespace

TEST(Catalog, CreateEditListDeleteKeepsOrderAndDefaults) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto first = server.post("/catalog", entry("Ankara fabric"), owner.access_token);
  ASSERT_EQ(first.status, 201) << first.raw;
  // Only the name and the price are needed; the rest take their defaults.
  auto second = server.post("/catalog", {{"name", "Logo design"}, {"price", 0}}, owner.access_token);
  ASSERT_EQ(second.status, 201) << second.raw;
  // The defaults asserted are product type and NGN currency, and a price of 0 is kept as given.
  EXPECT_EQ(second.body["data"]["type"], "product");
  EXPECT_EQ(second.body["data"]["currency"], "NGN");
  EXPECT_EQ(second.body["data"]["price"], 0);
  std::string id = first.body["data"]["_id"];

  // The PATCH sends three fields, so the name and description stay as they were created.
  auto patched = server.patch("/catalog/" + id, {{"price", 1800}, {"currency", "USD"}, {"type", "service"}},
                              owner.access_token);
  ASSERT_EQ(patched.status, 200) << patched.raw;
  EXPECT_EQ(patched.body["data"]["name"], "Ankara fabric");
  EXPECT_EQ(patched.body["data"]["description"], "Ankara, per yard");
  EXPECT_EQ(patched.body["data"]["price"], 1800);

  auto list = server.get("/catalog", owner.access_token);
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.body["data"].size(), 2u);
  EXPECT_EQ(list.body["data"][0]["name"], "Ankara fabric");  // an edit keeps the entry's place
  EXPECT_EQ(list.body["data"][0]["currency"], "USD");
  EXPECT_EQ(list.body["data"][0]["type"], "service");

  EXPECT_EQ(server.del("/catalog/" + id, owner.access_token).status, 200);
  // A second delete of the same id finds nothing and answers 404.
  EXPECT_EQ(server.del("/catalog/" + id, owner.access_token).status, 404);
  EXPECT_EQ(server.get("/catalog", owner.access_token).body["data"].size(), 1u);
}

TEST(Catalog, RefusesEntriesThatBreakTheRules) {
  TestServer server;
  auto owner = server.signInAsOwner();
  struct Case {
    const char* field;
    json value;
    const char* problem;
  } cases[] = {
      {"name", nullptr, "name is required"},
      {"name", "   ", "name must not be empty"},
      {"price", nullptr, "price is required"},
      {"price", -1, "price must not be less than 0"},
      {"price", "12", "price must be a number"},
      {"type", "rental", nullptr},
      {"currency", "usd", "currency must be three capital letters, such as NGN"},
      {"currency", "NAIRA", nullptr},
  };
  for (const auto& c : cases) {
    auto body = entry("Kaftan");
    // A null value in a case means the field is left out entirely rather than sent as null.
    if (c.value.is_null()) body.erase(c.field);
    else body[c.field] = c.value;
    auto res = server.post("/catalog", body, owner.access_token);
    EXPECT_EQ(res.status, 400) << c.field << " " << c.value.dump();
    // Cases with no problem text check only the 400 status, not the wording of the message.
    if (c.problem) {
      ASSERT_TRUE(res.body["message"].is_array()) << res.raw;
      EXPECT_EQ(res.body["message"][0], c.problem) << c.field;
    }
  }
  // A PATCH may not blank the name either.
  std::string id = server.post("/catalog", entry("Kaftan"), owner.access_token).body["data"]["_id"];
  EXPECT_EQ(server.patch("/catalog/" + id, {{"name", ""}}, owner.access_token).status, 400);
  EXPECT_EQ(server.patch("/catalog/" + id, {{"price", -5}}, owner.access_token).status, 400);
  // Both refused PATCHes left the price at entry's default of 1500.
  EXPECT_EQ(server.get("/catalog/" + id, owner.access_token).body["data"]["price"], 1500);
}

TEST(Catalog, EachPermissionKeyOpensWhatItShould) {
  TestServer server;
  auto owner = server.signInAsOwner();
  std::string id = server.post("/catalog", entry("Senator suit"), owner.access_token).body["data"]["_id"];
  struct Case {
    const char* key;  // nullptr: no grant at all
    bool reads, writes;
  } cases[] = {
      {nullptr, false, false},
      {"view_catalog", true, false},
      {"manage_fashion_designs", true, false},
      {"manage_catalog", true, true},
      {"view_inventory", false, false},
  };
  // n makes each staff email unique, since a new member is created for every case.
  int n = 0;
  // view_catalog and manage_fashion_designs only read, manage_catalog reads and writes, and
  // view_inventory opens nothing here.
  for (const auto& c : cases) {
    std::map<std::string, bool> grants;
    if (c.key) grants[c.key] = true;
    auto staff = server.createStaff(owner, "staff" + std::to_string(n++) + "@shop.test", grants);
    const auto& token = staff.access_token;
    const std::string label = c.key ? c.key : "none";
    EXPECT_EQ(server.get("/catalog", token).status, c.reads ? 200 : 403) << label;
    EXPECT_EQ(server.get("/catalog/" + id, token).status, c.reads ? 200 : 403) << label;
    int write = c.writes ? 0 : 403;
    auto created = server.post("/catalog", entry("By " + label), token);
    EXPECT_EQ(created.status, c.writes ? 201 : write) << label;
    EXPECT_EQ(server.patch("/catalog/" + id, {{"price", 2000}}, token).status, c.writes ? 200 : write) << label;
    // A writer deletes the entry it just made, so the shared entry stays for the later cases. The
    // others try the shared entry and get 403.
    if (c.writes) {
      std::string mine = created.body["data"]["_id"];
      EXPECT_EQ(server.del("/catalog/" + mine, token).status, 200) << label;
    } else {
      EXPECT_EQ(server.del("/catalog/" + id, token).status, 403) << label;
    }
  }
  // No token at all gives 401, as opposed to the 403 a signed-in member without a grant gets.
  EXPECT_EQ(server.get("/catalog", "").status, 401);
}

TEST(Catalog, ABusinessSeesAndTouchesOnlyItsOwnEntries) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto other = server.createBusiness("Shop B");
  std::string id = server.post("/catalog", entry("Agbada"), owner.access_token).body["data"]["_id"];
  EXPECT_EQ(server.get("/catalog", other.access_token).body["data"].size(), 0u);
  // The other business gets 404 rather than 403 for each read, edit and delete, and the owner's
  // price is unchanged afterwards.
  EXPECT_EQ(server.get("/catalog/" + id, other.access_token).status, 404);
  EXPECT_EQ(server.patch("/catalog/" + id, {{"price", 1}}, other.access_token).status, 404);
  EXPECT_EQ(server.del("/catalog/" + id, other.access_token).status, 404);
  EXPECT_EQ(server.get("/catalog/" + id, owner.access_token).body["data"]["price"], 1500);
}
