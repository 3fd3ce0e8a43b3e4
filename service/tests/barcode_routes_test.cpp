// Barcodes over HTTP: generated codes, uniqueness per business, the till's lookup, and label
// sheets that scan.
#include <gtest/gtest.h>

#include <set>

#include "domain/ean13.hpp"
#include "label_scan.hpp"
#include "stock_fixture.hpp"

using namespace kudiro::stock_test;
using kudiro::domain::is_valid_ean13;

namespace {

// Each test gets a fresh server and a Shop signed in as its owner; server is declared first
// because members are built in declaration order and shop needs it.
class BarcodeRoutes : public ::testing::Test {
 protected:
  TestServer server;
  Shop shop{server, server.signInAsOwner()};

  static std::string id_of(const json& item) { return item["_id"].get<std::string>(); }
};

}  // namespace

TEST_F(BarcodeRoutes, GeneratedCodesAreValidInStoreCodesAndNeverRepeat) {
  // A null barcode in generate mode asks the service to make one at create time.
  auto created = shop.item("Bread", {{"barcode", nullptr}, {"barcodeSource", "KUDIRO_GENERATED"}});
  const std::string first = created["barcode"].get<std::string>();
  EXPECT_EQ(created["barcodeSource"], "KUDIRO_GENERATED");

  std::set<std::string> codes{first};
  for (int i = 0; i < 25; ++i) {
    auto item = shop.item("Item " + std::to_string(i));
    auto res = shop.post("/inventory/" + id_of(item) + "/barcode/generate", json::object());
    ASSERT_EQ(res.status, 200) << res.raw;
    codes.insert(data_of(res.body)["barcode"].get<std::string>());
  }
  // The create above plus 25 generate calls must give 26 distinct codes.
  EXPECT_EQ(codes.size(), 26u) << "every generated code is new";
  for (const auto& code : codes) {
    EXPECT_EQ(code.size(), 13u) << code;
    EXPECT_EQ(code[0], '2') << code;
    EXPECT_TRUE(is_valid_ean13(code)) << code;
  }

  // Saving the form again in generate mode keeps the code it already has.
  auto resaved = shop.patch("/inventory/" + id_of(created),
                            {{"name", "Bread"}, {"barcode", first}, {"barcodeSource", "KUDIRO_GENERATED"}});
  EXPECT_EQ(resaved.body["barcode"], first);
  // Sending null in generate mode also keeps the existing code rather than making a new one.
  auto resaved_null = shop.patch("/inventory/" + id_of(created), {{"barcode", nullptr}, {"barcodeSource", "KUDIRO_GENERATED"}});
  EXPECT_EQ(resaved_null.body["barcode"], first);
}

TEST_F(BarcodeRoutes, ABarcodeBelongsToOneItemOfTheBusinessWhateverItsSource) {
  // Three items: one with a maker's code, one with a generated code, and one with none to try the
  // clashes on.
  auto milk = shop.item("Peak Milk", {{"barcode", "5901234123457"}, {"barcodeSource", "MANUFACTURER"}});
  auto bread = shop.item("Bread", {{"barcode", nullptr}, {"barcodeSource", "KUDIRO_GENERATED"}});
  const std::string generated = bread["barcode"].get<std::string>();
  auto tea = shop.item("Tea");

  struct Case {
    const char* what;
    std::string method, path;
    json body;
    std::string holder;
  };
  // Each must fail with 409 naming the item that holds the code; the third shows a code is taken
  // whatever source the new claim gives.
  const std::vector<Case> cases = {
      {"create with a taken maker's code", "POST", "/inventory",
       {{"name", "Copy"}, {"branchId", shop.branch}, {"barcode", "5901234123457"}, {"barcodeSource", "MANUFACTURER"}},
       "Peak Milk"},
      {"edit to a taken code", "PATCH", "/inventory/" + id_of(tea),
       {{"barcode", "5901234123457"}, {"barcodeSource", "MANUFACTURER"}}, "Peak Milk"},
      {"type a generated code as a maker's", "PATCH", "/inventory/" + id_of(tea) + "/barcode",
       {{"barcode", generated}, {"barcodeSource", "MANUFACTURER"}}, "Bread"},
  };
  for (const auto& c : cases) {
    auto res = server.request(c.method, c.path, c.body, shop.token());
    EXPECT_EQ(res.status, 409) << c.what << ": " << res.raw;
    EXPECT_NE(res.body["message"].get<std::string>().find(c.holder), std::string::npos) << c.what << ": " << res.raw;
  }
  // The refused edits left tea without a barcode.
  EXPECT_TRUE(shop.get("/inventory/" + id_of(tea)).body["barcode"].is_null());
  EXPECT_EQ(shop.get("/inventory?search=Copy").body["meta"]["total"], 0) << "the refused create left nothing";

  // An item may keep its own code when saved again.
  EXPECT_EQ(shop.patch("/inventory/" + id_of(milk), {{"barcode", "5901234123457"}, {"barcodeSource", "MANUFACTURER"}})
                .status,
            200);
}

TEST_F(BarcodeRoutes, SettingRemovingAndTheLockOnGeneratedCodes) {
  auto item = shop.item("Soap");
  const std::string path = "/inventory/" + id_of(item) + "/barcode";

  // Surrounding spaces are trimmed and a 12-digit maker code is kept as typed: maker codes are not
  // held to EAN-13, as "SKU-4471 B" in the lookup test also shows.
  auto set = shop.patch(path, {{"barcode", " 036000291452 "}, {"barcodeSource", "MANUFACTURER"}});
  ASSERT_EQ(set.status, 200) << set.raw;
  EXPECT_EQ(data_of(set.body)["barcode"], "036000291452");
  EXPECT_EQ(data_of(set.body)["barcodeSource"], "MANUFACTURER");

  auto removed = shop.patch(path, {{"barcode", nullptr}, {"barcodeSource", nullptr}});
  EXPECT_TRUE(data_of(removed.body)["barcode"].is_null());
  EXPECT_TRUE(data_of(removed.body)["barcodeSource"].is_null());

  auto generated = data_of(shop.post(path + "/generate", json::object()).body)["barcode"].get<std::string>();
  // Once an item holds a generated code, typing another code with that source is refused and the
  // stored one stays.
  auto typed_over = shop.patch(path, {{"barcode", "2000000000121"}, {"barcodeSource", "KUDIRO_GENERATED"}});
  EXPECT_EQ(typed_over.status, 400) << "a generated code cannot be typed over";
  EXPECT_EQ(shop.get("/inventory/" + id_of(item)).body["barcode"], generated);

  EXPECT_EQ(shop.patch(path, {{"barcode", "ABC"}}).status, 400) << "a code needs its source";
  // A control character in the code is refused, and generating for an id no item has gives 404.
  EXPECT_EQ(shop.patch(path, {{"barcode", std::string("AB\x01")}, {"barcodeSource", "MANUFACTURER"}}).status, 400);
  EXPECT_EQ(shop.post("/inventory/000000000000000000000000/barcode/generate", json::object()).status, 404);
}

TEST_F(BarcodeRoutes, LookupFindsTheItemOrAnswers404) {
  auto item = shop.item("Peak Milk", {{"barcode", "SKU-4471 B"}, {"barcodeSource", "MANUFACTURER"}});
  // %20 decodes to a space, so the lookup matches the stored text exactly, space included.
  auto found = shop.get("/inventory/lookup/barcode/SKU-4471%20B");
  ASSERT_EQ(found.status, 200) << found.raw;
  EXPECT_EQ(found.body["_id"], item["_id"]);
  EXPECT_EQ(found.body["sellingPricePerPiece"], 100);

  // A valid code that no item holds answers 404 with a message.
  auto missing = shop.get("/inventory/lookup/barcode/4006381333931");
  EXPECT_EQ(missing.status, 404);
  EXPECT_TRUE(missing.body["message"].is_string());
}

TEST_F(BarcodeRoutes, TheLabelSheetHoldsTheCopiesAskedForAndScans) {
  auto item = shop.item("Evaporated Milk", {{"sellingPricePerPiece", 1250}, {"barcode", nullptr},
                                             {"barcodeSource", "KUDIRO_GENERATED"}});
  const std::string code = item["barcode"].get<std::string>();
  const std::string path = "/inventory/" + id_of(item) + "/barcode/label.pdf";

  // Four copies of one label: the scan must find one code, four times.
  auto res = shop.get(path + "?copies=4");
  ASSERT_EQ(res.status, 200) << res.raw.substr(0, 200);
  EXPECT_EQ(res.header("Content-Type"), "application/pdf");
  auto found = kudiro::label_scan::scan_labels(res.raw);
  EXPECT_EQ(found.size(), 1u);
  EXPECT_EQ(found[code], 4);
  const std::string text = kudiro::label_scan::pdf_text(res.raw);
  EXPECT_NE(text.find("Evaporated Milk"), std::string::npos) << text;
  // 1250 is shown as ₦1,250, with the naira sign and a thousands comma.
  EXPECT_NE(text.find("₦1,250"), std::string::npos) << text;

  EXPECT_EQ(kudiro::label_scan::scan_labels(shop.get(path).raw)[code], 1) << "one copy by default";
  // 0 and 101 are refused, as is a count that is not a number.
  for (const char* bad : {"?copies=0", "?copies=101", "?copies=two"})
    EXPECT_EQ(shop.get(path + bad).status, 400) << bad;

  auto bare = shop.item("No code");
  // An item with no barcode has no label to print.
  EXPECT_EQ(shop.get("/inventory/" + id_of(bare) + "/barcode/label.pdf").status, 400);

  // Another business asking for this item's label gets 404, as if the item did not exist.
  Shop other(server, server.createBusiness("Shop B"));
  EXPECT_EQ(other.get(path).status, 404);
}
