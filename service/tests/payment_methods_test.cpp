// The business's payment methods over HTTP: who may change them, what each kind must hold, the
// holder's name the service finds itself, and the one default.
#include <gtest/gtest.h>

#include "money_fixture.hpp"
#include "domain/payment_methods.hpp"
#include "storage/payment_methods_store.hpp"

using namespace kudiro;
using namespace kudiro::test_support;

namespace {

// Builds a create body for a Nigerian account. The bankName and accountName it carries are values
// the tests expect the service to replace: the name comes from its bank list for the code, and the
// holder comes from its account directory.
json nigerian(const std::string& number, bool is_default = false) {
  return {{"type", "nigerian_bank"},
          {"currency", "NGN"},
          {"isDefault", is_default},
          {"fields", {{"bankCode", "044"}, {"bankName", "Made Up Bank"}, {"accountNumber", number},
                      {"accountName", "WHOEVER THE CLIENT SAYS"}}}};
}

// The currency is sent in lower case so a test can check that the service stores it upper-cased.
json tag(bool is_default = false) {
  return {{"type", "tag_payment"}, {"currency", "ngn"}, {"isDefault", is_default},
          {"fields", {{"appName", "Opay"}, {"tagName", "shopa"}}}};
}

// Maps each listed method's _id to its isDefault flag, so one map equality checks every method's
// default state at once.
std::map<std::string, bool> defaults_of(TestServer& server, const Account& a) {
  std::map<std::string, bool> out;
  auto list = server.get("/business-payment-methods", a.access_token).body["data"];
  for (const auto& m : list)
    out[m["_id"]] = m["isDefault"];
  return out;
}

}  // namespace

TEST(PaymentMethods, NigerianAccountTakesTheBankListAndTheResolvedHolderNotTheClients) {
  TestServer server;
  auto owner = server.signInAsOwner();
  // Seeds the directory the service resolves holder names from. Without this entry the create
  // fails the same way the one-digit-off number does below.
  add_directory_entry(server, "044", "0690000031", "TEST SHOP A LTD");
  auto res = server.post("/business-payment-methods", nigerian("0690000031"), owner.access_token);
  ASSERT_EQ(res.status, 201) << res.raw;
  const auto& m = res.body["data"];
  // Both the bank name and the holder in the answer are the service's own, not the client's. The
  // label and the detail line are built from those resolved values.
  EXPECT_EQ(m["fields"]["bankName"], "Access Bank");
  EXPECT_EQ(m["fields"]["accountName"], "TEST SHOP A LTD");
  EXPECT_EQ(m["label"], "Access Bank");
  EXPECT_EQ(m["detailLine"], "Access Bank · 0690000031 · TEST SHOP A LTD (NGN)");

  // No directory entry matches this number, so the create is refused with a single message string.
  // The list still holds only the first method, so a refusal stores nothing.
  auto unknown = server.post("/business-payment-methods", nigerian("0690000032"), owner.access_token);
  EXPECT_EQ(unknown.status, 400);
  EXPECT_EQ(unknown.body["message"], "Account not found.");
  EXPECT_EQ(server.get("/business-payment-methods", owner.access_token).body["data"].size(), 1u);
}

TEST(PaymentMethods, EachKindIsRefusedWithoutWhatItNeeds) {
  TestServer server;
  auto owner = server.signInAsOwner();
  // Each case pairs a body that breaks one rule with a fragment expected somewhere in the refusal.
  struct Case {
    const char* name;
    json body;
    const char* problem;
  } cases[] = {
      {"unknown type", {{"type", "cheque"}, {"fields", json::object()}}, "type must be one of"},
      {"no fields", {{"type", "custom"}}, "fields must be an object"},
      {"bank not on the list", {{"type", "nigerian_bank"}, {"fields", {{"bankCode", "999"}, {"accountNumber", "0123456789"}}}},
       "fields.bankCode is not a bank on the list"},
      {"nine digits", {{"type", "nigerian_bank"}, {"fields", {{"bankCode", "058"}, {"accountNumber", "012345678"}}}},
       "fields.accountNumber must be exactly 10 digits"},
      {"letters in the number", {{"type", "nigerian_bank"}, {"fields", {{"bankCode", "058"}, {"accountNumber", "01234567a9"}}}},
       "fields.accountNumber must be exactly 10 digits"},
      {"international without holder", {{"type", "international_bank"}, {"fields", {{"bankName", "Barclays"}}}},
       "fields.accountName is required"},
      {"tag without tag", {{"type", "tag_payment"}, {"fields", {{"appName", "Opay"}, {"tagName", "  "}}}},
       "fields.tagName is required"},
      {"wallet without address", {{"type", "wallet"}, {"fields", {{"network", "TRC20"}}}},
       "fields.walletAddress is required"},
      {"empty instruction", {{"type", "custom"}, {"fields", {{"instruction", ""}}}}, "fields.instruction is required"},
      {"number as a detail", {{"type", "custom"}, {"fields", {{"instruction", 42}}}}, "fields.instruction must be text"},
      {"currency of two letters", {{"type", "custom"}, {"currency", "NG"}, {"fields", {{"instruction", "Cash"}}}},
       "currency must be a three-letter code such as NGN"},
  };
  // Validation refusals carry an array of messages, unlike the single string for an unknown
  // account. The fragment is therefore searched for in the array's dumped text instead of being
  // compared to one element.
  for (const auto& c : cases) {
    auto res = server.post("/business-payment-methods", c.body, owner.access_token);
    EXPECT_EQ(res.status, 400) << c.name << ": " << res.raw;
    ASSERT_TRUE(res.body["message"].is_array()) << c.name;
    EXPECT_NE(res.body["message"].dump().find(c.problem), std::string::npos) << c.name << ": " << res.raw;
  }
  // No refused body may have left a stored method behind.
  EXPECT_TRUE(server.get("/business-payment-methods", owner.access_token).body["data"].empty());
}

TEST(PaymentMethods, OnlyOneDefaultAndTheDocumentsFindIt) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto first = server.post("/business-payment-methods", tag(true), owner.access_token);
  ASSERT_EQ(first.status, 201) << first.raw;
  EXPECT_EQ(first.body["data"]["currency"], "NGN");  // sent as "ngn"
  auto intl = server.post("/business-payment-methods",
                          {{"type", "international_bank"}, {"currency", "USD"}, {"isDefault", true},
                           {"fields", {{"bankName", "Barclays"}, {"accountName", "Test Shop A"}, {"swiftCode", "BARCGB22"}}}},
                          owner.access_token);
  ASSERT_EQ(intl.status, 201) << intl.raw;
  std::string a = first.body["data"]["_id"], b = intl.body["data"]["_id"];
  // Creating a second method with isDefault true clears the flag on the first, so a business keeps
  // at most one default.
  EXPECT_EQ(defaults_of(server, owner), (std::map<std::string, bool>{{a, false}, {b, true}}));

  // Patching the first method back to default moves the flag again and clears it on the other.
  auto back = server.patch("/business-payment-methods/" + a, {{"isDefault", true}}, owner.access_token);
  ASSERT_EQ(back.status, 200) << back.raw;
  EXPECT_EQ(defaults_of(server, owner), (std::map<std::string, bool>{{a, true}, {b, false}}));

  // Reads the store directly, as document code does, so the default is found without going through
  // HTTP.
  auto db = server.service().database().acquire();
  auto found = storage::find_default_payment_method(*db, owner.business_id);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, a);
  // For a tag payment the detail line is the app, the tag with an @ prefix, and the currency in
  // brackets.
  EXPECT_EQ(domain::payment_method_detail_line(*found), "Opay · @shopa (NGN)");

  // Deleting the default leaves the business with no default; the other method is not promoted.
  // Deleting the same id again answers 404.
  ASSERT_EQ(server.del("/business-payment-methods/" + a, owner.access_token).status, 200);
  EXPECT_FALSE(storage::find_default_payment_method(*db, owner.business_id));
  EXPECT_EQ(server.del("/business-payment-methods/" + a, owner.access_token).status, 404);
}

TEST(PaymentMethods, MembersReadOwnersWriteOtherBusinessesSeeNothing) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto made = server.post("/business-payment-methods", tag(), owner.access_token);
  std::string id = made.body["data"]["_id"];
  // Even a staff member granted create_sales, and a branch manager, may only read; every write
  // answers 403.
  auto cashier = server.createStaff(owner, "cashier@pm.test", {{"create_sales", true}});
  auto manager = server.createStaff(owner, "manager@pm.test", {}, "BRANCH_MANAGER");
  auto other = server.createBusiness("Shop B");

  EXPECT_EQ(server.get("/business-payment-methods", cashier.access_token).body["data"].size(), 1u);
  for (const auto* who : {&cashier, &manager}) {
    EXPECT_EQ(server.post("/business-payment-methods", tag(), who->access_token).status, 403);
    EXPECT_EQ(server.patch("/business-payment-methods/" + id, {{"isDefault", true}}, who->access_token).status, 403);
    EXPECT_EQ(server.del("/business-payment-methods/" + id, who->access_token).status, 403);
  }
  // Another business sees an empty list. It gets 404 rather than 403 for this id, so the answer
  // does not reveal that the id exists.
  EXPECT_TRUE(server.get("/business-payment-methods", other.access_token).body["data"].empty());
  EXPECT_EQ(server.patch("/business-payment-methods/" + id, {{"isDefault", true}}, other.access_token).status, 404);
  EXPECT_EQ(server.del("/business-payment-methods/" + id, other.access_token).status, 404);
  // After all the refused patches the method is still not default, so neither 403 nor 404 changed
  // anything.
  EXPECT_EQ(server.get("/business-payment-methods", owner.access_token).body["data"][0]["isDefault"], false);
}
