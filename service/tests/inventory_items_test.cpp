// Items over HTTP: units kept consistent with the total, validation, lists with their filters and
// search, who may read and write, and isolation between businesses.
#include <gtest/gtest.h>

#include <set>

#include "stock_fixture.hpp"

using namespace kudiro::stock_test;

namespace {

// Each test gets a fresh server with a signed-in owner's shop, so counts such as meta.total start
// from zero.
class InventoryItems : public ::testing::Test {
 protected:
  TestServer server;
  Shop shop{server, server.signInAsOwner()};
};

// Compares by set of names, so these checks ignore the order of the list; ordering is checked
// apart, on the paged list.
std::set<std::string> names(const json& list) {
  std::set<std::string> out;
  for (const auto& item : list) out.insert(item["name"].get<std::string>());
  return out;
}

}  // namespace

TEST_F(InventoryItems, CreateCountsTheTotalFromTheUnitsSent) {
  struct Case {
    const char* name;
    json fields;
    double total, pieces;
  };
  // The total is the pieces of every counted unit plus the loose ones. For example, 3 cartons of
  // 12 plus 5 loose is 41; 1×24 + 2×10 + 3×6 + 4 is 66; 2 cartons with itemsPerCarton 0 count one
  // piece each, giving 2. A sent totalQuantity of 999 is ignored in favour of 2×24 + 6 = 54, and
  // boxes add nothing to the total: only the 7 loose pieces count.
  const Case cases[] = {
      {"cartons and loose pieces", {{"quantityInCarton", 3}, {"itemsPerCarton", 12}, {"quantityInPiece", 5}}, 41, 5},
      {"an emptied items-per-carton counts one each",
       {{"quantityInCarton", 2}, {"itemsPerCarton", 0}, {"quantityInPiece", 0}}, 2, 0},
      {"every unit", {{"quantityInCarton", 1}, {"itemsPerCarton", 24}, {"quantityInRoll", 2}, {"itemsPerRoll", 10},
                      {"quantityInPack", 3}, {"itemsPerPack", 6}, {"quantityInPiece", 4}}, 24 + 20 + 18 + 4, 4},
      {"a wrong total beside the units is recounted",
       {{"quantityInCarton", 2}, {"itemsPerCarton", 24}, {"quantityInPiece", 6}, {"totalQuantity", 999}}, 54, 6},
      {"boxes are priced, never counted",
       {{"itemsPerBox", 48}, {"sellingPricePerBox", 9000}, {"quantityInPiece", 7}}, 7, 7},
  };
  for (const auto& c : cases) {
    auto item = shop.item(c.name, c.fields);
    EXPECT_EQ(item["totalQuantity"], c.total) << c.name;
    EXPECT_EQ(item["quantityInPiece"], c.pieces) << c.name;
    auto stored = shop.get("/inventory/" + item["_id"].get<std::string>()).body;
    // Checks the stored record as well, not only the create answer.
    EXPECT_EQ(stored["totalQuantity"], c.total) << c.name << ": as stored";
  }
  // The payload of a form with Has Cartons unticked sends 0 cartons of 1 and zero prices.
  auto plain = shop.item("Unticked", {{"quantityInCarton", 0}, {"itemsPerCarton", 1}, {"quantityInPiece", 9}});
  // A carton size of 1 with no cartons is kept as sent, not turned into 0, and the carton price
  // comes back as 0.
  EXPECT_EQ(plain["itemsPerCarton"], 1);
  EXPECT_EQ(plain["sellingPricePerCarton"], 0);
}

// With no pieces given and only a total, all 30 become loose pieces.
TEST_F(InventoryItems, OnlyATotalPutsTheRestLoose) {
  auto item = shop.item("Total only", {{"quantityInPiece", nullptr}, {"totalQuantity", 30}});
  EXPECT_EQ(item["totalQuantity"], 30);
  EXPECT_EQ(item["quantityInPiece"], 30);
}

TEST_F(InventoryItems, UpdateKeepsTheTotalConsistentWithWhatItIsGiven) {
  auto item = shop.item("Milk carton", {{"quantityInCarton", 2}, {"itemsPerCarton", 12}, {"quantityInPiece", 3}});
  const std::string path = "/inventory/" + item["_id"].get<std::string>();

  // Starts at 2 cartons of 12 plus 3 loose, which is 27.
  auto renamed = shop.patch(path, {{"name", "Evaporated Milk"}});
  ASSERT_EQ(renamed.status, 200) << renamed.raw;
  EXPECT_EQ(renamed.body["name"], "Evaporated Milk");
  EXPECT_EQ(renamed.body["totalQuantity"], 27) << "a rename leaves the stock alone";

  // 5 cartons of 12 and no loose pieces recount the total to 60.
  auto recarton = shop.patch(path, {{"quantityInCarton", 5}, {"itemsPerCarton", 12}, {"quantityInPiece", 0}});
  EXPECT_EQ(recarton.body["totalQuantity"], 60);

  // A bare total of 65 keeps the 5 cartons (60 pieces) and puts the remaining 5 loose.
  auto total = shop.patch(path, {{"totalQuantity", 65}});
  EXPECT_EQ(total.body["quantityInCarton"], 5);
  EXPECT_EQ(total.body["quantityInPiece"], 5) << "a bare total keeps the cartons and puts the rest loose";
  EXPECT_EQ(total.body["totalQuantity"], 65);

  EXPECT_EQ(shop.patch("/inventory/000000000000000000000000", {{"name", "x"}}).status, 404);
}

TEST_F(InventoryItems, RefusesBadPayloadsWithEveryProblemListed) {
  // Several faults at once must all be reported together in one array message, not only the first
  // one found.
  auto missing = shop.post("/inventory", {{"sellingPricePerPiece", -5}, {"itemsPerCarton", "twelve"}});
  ASSERT_EQ(missing.status, 400);
  ASSERT_TRUE(missing.body["message"].is_array()) << missing.raw;
  std::string all = missing.body["message"].dump();
  for (const char* expected : {"name is required", "branchId is required", "sellingPricePerPiece",
                               "itemsPerCarton must be a number"})
    EXPECT_NE(all.find(expected), std::string::npos) << expected << " in " << all;

  struct Case {
    const char* what;
    json fields;
  };
  // Each case breaks exactly one field of an otherwise valid body.
  const Case cases[] = {
      {"unknown branch", {{"branchId", "000000000000000000000000"}}},
      {"unknown category", {{"category", "000000000000000000000000"}}},
      {"blank name", {{"name", "   "}}},
      {"bad expiry", {{"expiryDate", "31/12/2027"}}},
      {"bad barcode source", {{"barcode", "123"}, {"barcodeSource", "SHOP"}}},
  };
  for (const auto& c : cases) {
    // The valid name and branch come first, and the case's fields then override or add to them.
    json body = {{"name", "Bad"}, {"branchId", shop.branch}};
    body.update(c.fields);
    auto res = shop.post("/inventory", body);
    EXPECT_EQ(res.status, 400) << c.what << ": " << res.raw;
  }
  // Every create above was refused, so a count of zero shows that validation runs before anything
  // is stored.
  EXPECT_EQ(shop.get("/inventory").body["meta"]["total"], 0) << "nothing half-made was kept";
}

// List and create answers carry bare ids for category and branch; the details route replaces them
// with embedded objects and adds zeroed adjustment stats. Deleting twice gives 404 the second
// time.
TEST_F(InventoryItems, DetailsEmbedBranchAndCategoryAndDeleteRemovesTheItem) {
  auto drinks = shop.category("Drinks");
  auto item = shop.item("Malt 33cl", {{"category", drinks}, {"size", "33cl"}});
  const std::string path = "/inventory/" + item["_id"].get<std::string>();
  EXPECT_EQ(item["category"], drinks) << "lists carry ids";
  EXPECT_EQ(item["branchId"], shop.branch);

  auto details = shop.get(path + "/details");
  ASSERT_EQ(details.status, 200) << details.raw;
  auto d = data_of(details.body);
  EXPECT_EQ(d["category"]["_id"], drinks);
  EXPECT_EQ(d["category"]["name"], "Drinks");
  EXPECT_EQ(d["branchId"]["_id"], shop.branch);
  EXPECT_TRUE(d["branchId"]["branchName"].is_string());
  EXPECT_EQ(d["stats"], json({{"totalAdjustments", 0}, {"totalIncreased", 0}, {"totalDecreased", 0}}));
  EXPECT_EQ(d["size"], "33cl");

  EXPECT_EQ(shop.del(path).status, 200);
  EXPECT_EQ(shop.get(path).status, 404);
  EXPECT_EQ(shop.del(path).status, 404);
}

// Five items spread over categories, two branches and barcode states, then queried one filter at a
// time and in combination.
TEST_F(InventoryItems, ListFiltersBySearchCategoryBranchAndBarcode) {
  auto dairy = shop.category("Dairy");
  auto sweets = shop.category("Sweets");
  auto second = data_of(shop.post("/branches", {{"branchName", "Lekki"}, {"location", "Lekki"}}).body);
  const std::string lekki = second["_id"].get<std::string>();

  shop.item("Peak Milk 400g", {{"category", dairy}, {"barcode", "5901234123457"}, {"barcodeSource", "MANUFACTURER"}});
  shop.item("Milo Tin 500g", {{"category", sweets}, {"barcode", nullptr}, {"barcodeSource", "KUDIRO_GENERATED"}});
  shop.item("Soft Milk Candy", {{"category", sweets}, {"branchId", lekki}});
  shop.item("Semolina 1kg", {{"batchNumber", "SEM-77"}});
  shop.item("100% Juice");

  struct Case {
    std::string query;
    std::set<std::string> expected;
  };
  // Search ignores case and matches parts of the name, barcode or batch number. A two-letter term
  // shorter than a trigram still matches, an encoded % is a literal character, and a stray quote
  // matches nothing rather than failing.
  const std::vector<Case> cases = {
      {"", {"Peak Milk 400g", "Milo Tin 500g", "Soft Milk Candy", "Semolina 1kg", "100% Juice"}},
      {"search=milk", {"Peak Milk 400g", "Soft Milk Candy"}},
      {"search=ILK", {"Peak Milk 400g", "Soft Milk Candy"}},
      {"search=mi", {"Peak Milk 400g", "Milo Tin 500g", "Soft Milk Candy"}},  // shorter than a trigram
      {"search=k%20Mi", {"Peak Milk 400g"}},
      {"search=1234123", {"Peak Milk 400g"}},  // part of the barcode
      {"search=SEM-7", {"Semolina 1kg"}},      // batch number
      {"search=%25", {"100% Juice"}},          // a literal percent sign
      {"search=%22milk", {}},                  // a stray quote is just a character
      {"category=" + dairy, {"Peak Milk 400g"}},
      {"category=" + sweets + "&branchId=" + lekki, {"Soft Milk Candy"}},
      {"branchId=" + lekki, {"Soft Milk Candy"}},
      {"barcodeStatus=added", {"Peak Milk 400g", "Milo Tin 500g"}},
      {"barcodeStatus=missing", {"Soft Milk Candy", "Semolina 1kg", "100% Juice"}},
      {"barcodeSource=KUDIRO_GENERATED", {"Milo Tin 500g"}},
      {"barcodeStatus=added&barcodeSource=MANUFACTURER&search=peak", {"Peak Milk 400g"}},
  };
  for (const auto& c : cases) {
    auto res = shop.get("/inventory?" + c.query);
    ASSERT_EQ(res.status, 200) << c.query << ": " << res.raw;
    EXPECT_EQ(names(res.body["data"]), c.expected) << c.query;
    EXPECT_EQ(res.body["meta"]["total"], c.expected.size()) << c.query;
  }

  // Five items at 2 a page give 3 pages. Sorted by name, the order is 100% Juice, Milo Tin 500g,
  // Peak Milk 400g, Semolina 1kg, Soft Milk Candy, so page 2 starts with Peak Milk 400g.
  auto paged = shop.get("/inventory?page=2&limit=2");
  EXPECT_EQ(paged.body["meta"], json({{"total", 5}, {"page", 2}, {"lastPage", 3}, {"limit", 2}}));
  ASSERT_EQ(paged.body["data"].size(), 2u);
  EXPECT_EQ(paged.body["data"][0]["name"], "Peak Milk 400g") << "listed by name";

  // Unknown filter values, a zero limit and a page that is no number are refused, not ignored.
  for (const char* bad : {"barcodeStatus=some", "barcodeSource=SHOP", "limit=0", "page=x"})
    EXPECT_EQ(shop.get(std::string("/inventory?") + bad).status, 400) << bad;
}

// The staff differ only in permissions. The clerk has none; the cashier, with create_sales only,
// may list and read items for the till; the viewer reads everything but writes nothing; the expiry
// manager may not adjust stock upward.
TEST_F(InventoryItems, ReadsAndWritesFollowThePermissions) {
  auto item = shop.item("Sugar 500g");
  const std::string path = "/inventory/" + item["_id"].get<std::string>();
  auto clerk = server.createStaff(shop.account, "clerk@a.test", {});
  auto cashier = server.createStaff(shop.account, "cashier@a.test", {{"create_sales", true}});
  auto viewer = server.createStaff(shop.account, "viewer@a.test", {{"view_inventory", true}});
  auto expiry = server.createStaff(shop.account, "expiry@a.test", {{"view_expiry", true}, {"manage_expiry", true}});

  struct Case {
    const char* who;
    const Account* account;
    std::string method, path;
    json body;
    int status;
  };
  const json adjust_up = {{"adjustmentType", "increase"}, {"quantity", 1}, {"reason", "Count"}};
  const json write_off = {{"adjustmentType", "reset"}, {"quantity", 0}, {"reason", "Marked as removed (expired)"}};
  // The last case is refused because the item has no expiry date, even though the reason names a
  // write-off.
  const std::vector<Case> cases = {
      {"clerk", &clerk, "GET", "/inventory", nullptr, 403},
      {"clerk", &clerk, "GET", path, nullptr, 403},
      {"cashier lists for the till", &cashier, "GET", "/inventory?branchId=" + shop.branch + "&limit=60", nullptr, 200},
      {"cashier", &cashier, "GET", path, nullptr, 200},
      {"cashier", &cashier, "GET", path + "/details", nullptr, 403},
      {"cashier", &cashier, "POST", "/inventory", {{"name", "X"}, {"branchId", shop.branch}}, 403},
      {"viewer", &viewer, "GET", path + "/details", nullptr, 200},
      {"viewer", &viewer, "GET", path + "/history", nullptr, 200},
      {"viewer", &viewer, "PATCH", path, {{"name", "Y"}}, 403},
      {"viewer", &viewer, "DELETE", path, nullptr, 403},
      {"viewer", &viewer, "POST", path + "/adjust-stock", adjust_up, 403},
      {"expiry manager", &expiry, "POST", path + "/adjust-stock", adjust_up, 403},
      // Writing off is for dated stock; this item has no expiry date.
      {"expiry manager writes off undated stock", &expiry, "POST", path + "/adjust-stock", write_off, 403},
  };
  for (const auto& c : cases) {
    // A null body in a case means the request is sent with no body at all.
    auto res = server.request(c.method, c.path, c.body.is_null() ? std::nullopt : std::optional<json>(c.body),
                              c.account->access_token);
    EXPECT_EQ(res.status, c.status) << c.who << " " << c.method << " " << c.path << ": " << res.raw;
  }
  // The viewer's refused PATCH left the name untouched.
  EXPECT_EQ(shop.get(path).body["name"], "Sugar 500g");
  // With no token at all, the list answers 401, not 403.
  EXPECT_EQ(server.get("/inventory").status, 401);
}

// Another business gets 404 for every read and write on this item, the same answer as for an id
// that does not exist, so it cannot tell that the item exists.
TEST_F(InventoryItems, BusinessesNeverSeeEachOthersItems) {
  auto item = shop.item("Shop A Rice", {{"barcode", "4006381333931"}, {"barcodeSource", "MANUFACTURER"}});
  const std::string path = "/inventory/" + item["_id"].get<std::string>();
  Shop other(server, server.createBusiness("Shop B"));

  EXPECT_EQ(other.get("/inventory").body["meta"]["total"], 0);
  EXPECT_EQ(other.get("/inventory?search=rice").body["data"].size(), 0u);
  for (const auto& p : {path, path + "/details", path + "/history", std::string("/inventory/lookup/barcode/4006381333931")})
    EXPECT_EQ(other.get(p).status, 404) << p;
  EXPECT_EQ(other.patch(path, {{"name", "Stolen"}}).status, 404);
  EXPECT_EQ(other.post(path + "/adjust-stock", {{"adjustmentType", "reset"}, {"quantity", 0}, {"reason", "x"}}).status,
            404);
  EXPECT_EQ(other.del(path).status, 404);
  // A branch id from another business fails validation with 400, like any unknown branch.
  EXPECT_EQ(other.post("/inventory", {{"name", "X"}, {"branchId", shop.branch}}).status, 400)
      << "another business's branch is not a branch of this one";

  // The same maker's code may sit in both shops.
  other.item("Shop B Rice", {{"barcode", "4006381333931"}, {"barcodeSource", "MANUFACTURER"}});
  EXPECT_EQ(shop.get(path).body["name"], "Shop A Rice");
  EXPECT_EQ(shop.get(path).body["totalQuantity"], 10);
}
