// What the client's collections sync touches: invoices and estimates kept, expenses and alerts listed.
#include <gtest/gtest.h>

#include "support/test_server.hpp"

using namespace kudiro::test_support;

TEST(Documents, KeepInvoicesAndEstimatesAsTheClientSendsThem) {
  TestServer server;
  auto owner = server.signInAsOwner();
  struct Case {
    std::string collection;
    json doc;
  } cases[] = {
      {"invoices", {{"id", "INV-12"}, {"client", "Mama Put"}, {"amount", 15000.5}, {"date", "2026-12-01"},
                    {"due", "2026-12-31"}, {"status", "Pending"}, {"createdAt", "2026-12-01T09:00:00.000Z"}}},
      {"estimates", {{"id", "EST-9"}, {"client", "Bode"}, {"amount", 0}, {"date", "2026-12-02"},
                     {"validity", "30 days"}, {"status", "Approved"}, {"createdAt", "2026-12-02T09:00:00.000Z"}}},
  };
  for (const auto& c : cases) {
    const std::string base = "/" + c.collection;
    std::string id = c.doc["id"];
    ASSERT_EQ(server.post(base, c.doc, owner.access_token).status, 201) << c.collection;
    // A replayed create lands once.
    ASSERT_EQ(server.post(base, c.doc, owner.access_token).status, 201) << c.collection;
    auto list = server.get(base, owner.access_token);
    ASSERT_EQ(list.status, 200);
    ASSERT_EQ(list.body["data"].size(), 1u) << c.collection;
    EXPECT_EQ(list.body["meta"]["total"], 1);
    auto stored = list.body["data"][0];
    for (const auto& [key, value] : c.doc.items()) EXPECT_EQ(stored[key], value) << c.collection << " " << key;

    auto put = server.put(base + "/" + id, {{"id", id}, {"status", "Paid"}}, owner.access_token);
    ASSERT_EQ(put.status, 200) << put.raw;
    EXPECT_EQ(put.body["data"]["status"], "Paid");
    EXPECT_EQ(put.body["data"]["client"], c.doc["client"]);

    ASSERT_EQ(server.del(base + "/" + id, owner.access_token).status, 200);
    EXPECT_EQ(server.get(base + "/" + id, owner.access_token).status, 404);
    // Deleting again (a replay) succeeds and changes nothing.
    EXPECT_EQ(server.del(base + "/" + id, owner.access_token).status, 200);
    EXPECT_EQ(server.get(base, owner.access_token).body["meta"]["total"], 0);
  }
}

TEST(Documents, RefuseWhatIsNotADocument) {
  TestServer server;
  auto owner = server.signInAsOwner();
  json good{{"id", "INV-1"}, {"client", "C"}, {"amount", 10}, {"date", "2026-01-01"}, {"due", "2026-02-01"}};
  struct Case {
    const char* field;
    json value;
    const char* problem;
  } cases[] = {
      {"id", nullptr, "id is required"},
      {"amount", -5, "amount must not be less than 0"},
      {"amount", "ten", "amount must be a number"},
      {"client", nullptr, "client is required"},
      {"script", "<b>", "unknown field script"},
  };
  for (const auto& c : cases) {
    auto body = good;
    if (c.value.is_null()) body.erase(c.field);
    else body[c.field] = c.value;
    auto res = server.post("/invoices", body, owner.access_token);
    EXPECT_EQ(res.status, 400) << c.field;
    ASSERT_TRUE(res.body["message"].is_array());
    EXPECT_EQ(res.body["message"][0], c.problem) << c.field;
  }
  auto mismatch = server.put("/invoices/INV-1", {{"id", "INV-2"}, {"status", "Paid"}}, owner.access_token);
  EXPECT_EQ(mismatch.status, 400);
}

TEST(SyncCollections, AnswerListsEvenWhenEmpty) {
  TestServer server;
  auto owner = server.signInAsOwner();
  for (std::string path : {"/expenses", "/alerts", "/users", "/invoices", "/estimates"}) {
    auto res = server.get(path, owner.access_token);
    ASSERT_EQ(res.status, 200) << path;
    EXPECT_TRUE(res.body["data"].is_array()) << path;
  }
  EXPECT_EQ(server.get("/expenses", owner.access_token).body["meta"]["total"], 0);
}
