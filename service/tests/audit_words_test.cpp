// The audit search and the writes around it: an entry's words reach the search index when its
// transaction commits, whether it shared that commit with other sales, was taken back before
// it, or was renumbered or removed inside it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "sales_fixture.hpp"
#include "storage/audit_store.hpp"

using namespace kudiro::sales_test;

namespace {

json audit_search(Shop& shop, const std::string& term) {
  auto res = shop.get("/audit-logs?limit=100&action=" + term);
  EXPECT_EQ(res.status, 200) << res.raw;
  return res.body;
}

std::vector<std::string> actions_of(const json& body) {
  std::vector<std::string> out;
  for (const auto& e : body["data"]) out.push_back(e["action"]);
  return out;
}

// The index checks itself: a removal of words it never held, or words held twice, fail here.
void expect_index_whole(kudiro::storage::Database& db) {
  EXPECT_NO_THROW(db.prepare("INSERT INTO audit_words (audit_words) VALUES ('integrity-check')").run());
}

}  // namespace

// Tills selling at once share commits; each sale's entry is found by a search sent the moment
// its answer arrives, and so is the entry of its deletion.
TEST(AuditWords, ASaleIsFoundTheMomentItIsAnswered) {
  TestServer server;
  Shop shop(server, server.signInAsOwner());
  auto rice = carton_item(shop, "Rice");
  constexpr int kTills = 4, kSalesEach = 6;
  std::vector<std::vector<std::string>> problems(kTills);
  std::vector<std::vector<json>> sold(kTills);
  std::vector<std::thread> tills;
  for (int t = 0; t < kTills; ++t)
    tills.emplace_back([&, t] {
      for (int i = 0; i < kSalesEach; ++i) {
        auto res = shop.post("/sales", sale_request(shop, {line(rice, 1, "piece", 300)}));
        if (res.status != 201) {
          problems[t].push_back("sale answered " + std::to_string(res.status));
          continue;
        }
        auto sale = data_of(res.body);
        auto invoice = sale["invoiceNo"].get<std::string>();
        auto found = actions_of(audit_search(shop, invoice));
        if (found.size() != 1 || found[0].rfind("Recorded sale " + invoice + " of ", 0) != 0)
          problems[t].push_back(invoice + " found as " + json(found).dump());
        sold[t].push_back(sale);
      }
    });
  for (auto& till : tills) till.join();
  for (const auto& p : problems) EXPECT_EQ(p, std::vector<std::string>{});

  EXPECT_EQ(audit_search(shop, "recorded sale")["meta"]["total"], kTills * kSalesEach);
  const auto& gone = sold[1][2];
  const auto invoice = gone["invoiceNo"].get<std::string>();
  ASSERT_EQ(shop.del("/sales/" + gone["_id"].get<std::string>()).status, 200);
  auto found = actions_of(audit_search(shop, invoice));
  ASSERT_EQ(found.size(), 2u) << json(found).dump();
  EXPECT_EQ(found[0], "Deleted sale " + invoice + " and returned its stock");
  EXPECT_EQ(found[1].rfind("Recorded sale " + invoice, 0), 0u) << found[1];
  EXPECT_EQ(audit_search(shop, "deleted sale")["meta"]["total"], 1);

  auto db = server.service().database().acquire();
  expect_index_whole(*db);
}

// Entries written and then renumbered, removed or rolled back before their commit: the index
// holds exactly the entries that are left, and stays whole.
TEST(AuditWords, EntriesChangedBeforeTheirCommitLeaveTheIndexExact) {
  TestServer server;
  auto owner = server.signInAsOwner();
  Shop shop(server, owner);
  auto other = server.createBusiness("Shop B");
  auto db = server.service().database().acquire();
  int next = 0;
  auto write = [&](const std::string& business, const std::string& action, const std::string& at) {
    kudiro::storage::AuditRow row;
    row.id = "words-" + std::to_string(++next);
    row.business_id = business;
    row.action = action;
    row.module = "sales";
    row.created_at = at;
    kudiro::storage::insert_audit(*db, row);
  };
  {
    kudiro::storage::Transaction tx(*db);
    write(owner.business_id, "Counted Mango crates", "2030-03-01T00:00:00.000Z");
    write(owner.business_id, "Counted Mango baskets", "2030-01-01T00:00:00.000Z");
    write(other.business_id, "Counted Mango sacks", "2030-01-01T00:00:00.000Z");
    // Renumbered while still waiting for the index: the baskets come first now.
    kudiro::storage::order_audit_by_time(*db, owner.business_id);
    // The other business's entries go, as its removal takes them.
    db->prepare("DELETE FROM audit_logs WHERE business_id = ?1").args(other.business_id).run();
    tx.commit();
  }
  {
    kudiro::storage::Transaction rolled_back(*db);
    write(owner.business_id, "Counted Mango pallets", "2030-04-01T00:00:00.000Z");
  }
  // Written alone, outside any transaction.
  write(owner.business_id, "Counted Mango bowls", "2030-05-01T00:00:00.000Z");

  struct Case {
    std::string term;
    std::vector<std::string> owner_sees;
  } cases[] = {
      {"mango", {"Counted Mango bowls", "Counted Mango crates", "Counted Mango baskets"}},
      {"baskets", {"Counted Mango baskets"}},
      {"sacks", {}},
      {"pallets", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(actions_of(audit_search(shop, c.term)), c.owner_sees) << c.term;
  auto rows = db->prepare("SELECT rowid FROM audit_words WHERE audit_words MATCH '\"mango\"'");
  int indexed = 0;
  while (rows.step()) ++indexed;
  EXPECT_EQ(indexed, 3) << "the index holds the words of removed or rolled-back entries";
  expect_index_whole(*db);
}
