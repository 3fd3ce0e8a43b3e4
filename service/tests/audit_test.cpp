// The audit log over HTTP: what each write records, paging and the action search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "storage/audit_search.hpp"
#include "storage/audit_store.hpp"
#include "support/test_server.hpp"

using namespace kudiro::test_support;

TEST(AuditLog, RecordsWhoDidWhatWhereAndFromWhichAddress) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto created = server.post("/branches", {{"branchName", "Audit Branch"}, {"location", "Apapa"}}, owner.access_token);
  std::string branch = created.body["data"]["_id"];
  auto staff = server.createStaff(owner, "audited@test.kudiro", {}, "SHOP_ATTENDANT", branch);
  server.patch("/users/" + staff.user_id + "/disable", json::object(), owner.access_token);
  server.del("/users/" + staff.user_id, owner.access_token);
  ASSERT_EQ(server.del("/branches/" + branch, owner.access_token).status, 200);

  auto res = server.get("/audit-logs?limit=50", owner.access_token);
  ASSERT_EQ(res.status, 200);
  auto entries = res.body["data"];
  auto find = [&](const std::string& words) -> json {
    for (const auto& e : entries)
      if (e["action"].get<std::string>().find(words) != std::string::npos && e.contains("userId") &&
          e["userId"]["email"] == owner.email)
        return e;
    return nullptr;
  };
  struct Case {
    std::string words, module;
    bool has_branch;
  } cases[] = {
      {"Created branch Audit Branch", "branches", true},
      {"Added staff member Staff audited@test.kudiro (audited@test.kudiro) as Shop Attendant", "staff", true},
      {"Disabled access of Staff audited@test.kudiro", "staff", true},
      {"Removed staff member Staff audited@test.kudiro", "staff", true},
      {"Deleted branch Audit Branch", "branches", true},
      {"Signed in", "auth", false},
  };
  for (const auto& c : cases) {
    auto e = find(c.words);
    ASSERT_FALSE(e.is_null()) << c.words;
    EXPECT_EQ(e["module"], c.module) << c.words;
    EXPECT_EQ(e["ipAddress"], "127.0.0.1") << c.words;
    EXPECT_EQ(e["userId"]["email"], owner.email) << c.words;
    EXPECT_EQ(e["userId"]["name"], "Test Shop A Owner") << c.words;
    EXPECT_EQ(e.contains("branch"), c.has_branch) << c.words;
    if (c.has_branch) {
      EXPECT_EQ(e["branch"]["branchName"], "Audit Branch") << c.words;
    }
    EXPECT_TRUE(e["createdAt"].is_string());
  }
  // Newest first.
  EXPECT_NE(entries[0]["action"].get<std::string>().find("Deleted branch"), std::string::npos);
}

TEST(AuditLog, PagesAndSearchesByAction) {
  TestServer server;
  auto owner = server.signInAsOwner();
  for (int i = 0; i < 7; ++i)
    server.post("/branches", {{"branchName", "B" + std::to_string(i)}, {"location", "L"}}, owner.access_token);
  auto branches = server.get("/branches", owner.access_token).body["data"];
  server.del("/branches/" + branches[1]["_id"].get<std::string>(), owner.access_token);
  server.post("/branches", {{"branchName", "100% Cotton_Store"}, {"location", "L"}}, owner.access_token);

  struct Case {
    std::string query;
    int total, page, last_page, limit, rows;
  } cases[] = {
      {"?page=1&limit=3&action=created", 8, 1, 3, 3, 3},
      {"?page=3&limit=3&action=CREATED", 8, 3, 3, 3, 2},
      {"?action=delete", 1, 1, 1, 20, 1},
      {"?action=100%25", 1, 1, 1, 20, 1},       // % is a character, not a wildcard
      {"?action=branch_B", 0, 1, 1, 20, 0},     // _ likewise ("branch B0" does not match)
      {"?action=Cotton_", 1, 1, 1, 20, 1},
      {"?action=no-such-words", 0, 1, 1, 20, 0},
      {"?page=9&limit=5&action=created", 8, 9, 2, 5, 0},
  };
  for (const auto& c : cases) {
    auto res = server.get("/audit-logs" + c.query, owner.access_token);
    ASSERT_EQ(res.status, 200) << c.query;
    const auto& meta = res.body["meta"];
    EXPECT_EQ(meta["total"], c.total) << c.query;
    EXPECT_EQ(meta["page"], c.page) << c.query;
    EXPECT_EQ(meta["lastPage"], c.last_page) << c.query;
    EXPECT_EQ(meta["limit"], c.limit) << c.query;
    EXPECT_EQ(res.body["data"].size(), static_cast<std::size_t>(c.rows)) << c.query;
  }
  for (std::string bad : {"?page=0", "?limit=101", "?limit=abc", "?page=-1"}) {
    auto res = server.get("/audit-logs" + bad, owner.access_token);
    EXPECT_EQ(res.status, 400) << bad;
    EXPECT_TRUE(res.body["message"].is_array()) << bad;
  }
}

// The search remembers its matches: entries written after a search, in this business or
// another, must show in the next one with an exact total, newest first.
TEST(AuditLog, SearchesStayExactAsTheLogGrows) {
  TestServer server;
  auto a = server.signInAsOwner();
  auto b = server.createBusiness("Shop B");
  auto open = [&](const Account& who, const std::string& name) {
    ASSERT_EQ(server.post("/branches", {{"branchName", name}, {"location", "L"}}, who.access_token).status, 201);
  };
  auto search = [&](const Account& who, const std::string& query) { return server.get("/audit-logs" + query, who.access_token).body; };
  auto actions = [](const json& body) {
    std::vector<std::string> out;
    for (const auto& e : body["data"]) out.push_back(e["action"]);
    return out;
  };
  for (int i = 0; i < 4; ++i) open(a, "Cotton Hall " + std::to_string(i));
  EXPECT_EQ(search(a, "?action=cotton")["meta"]["total"], 4);
  EXPECT_EQ(search(a, "?action=4")["meta"]["total"], 0);

  for (int i = 0; i < 3; ++i) open(b, "Cotton Yard " + std::to_string(i));
  open(a, "Cotton Hall 4");
  open(a, "Silk Hall");

  struct Case {
    const Account* who;
    std::string query;
    int total;
    std::vector<std::string> first_actions;
  } cases[] = {
      {&a, "?action=cotton&limit=2", 5, {"Created branch Cotton Hall 4", "Created branch Cotton Hall 3"}},
      {&a, "?action=COTTON&limit=2&page=3", 5, {"Created branch Cotton Hall 0"}},
      {&a, "?action=4", 1, {"Created branch Cotton Hall 4"}},         // shorter than a trigram
      {&a, "?action=k h&limit=1", 1, {"Created branch Silk Hall"}},   // three characters with a blank
      {&b, "?action=cotton&limit=1", 3, {"Created branch Cotton Yard 2"}},
      {&b, "?action=silk", 0, {}},
  };
  for (const auto& c : cases) {
    auto body = search(*c.who, c.query);
    EXPECT_EQ(body["meta"]["total"], c.total) << c.query;
    EXPECT_EQ(actions(body), c.first_actions) << c.query;
  }

  // Unsearched pages are ranges of the log: laid end to end they are the whole log, newest first.
  auto whole = actions(search(a, "?limit=100"));
  EXPECT_EQ(search(a, "")["meta"]["total"], static_cast<int>(whole.size()));
  std::vector<std::string> paged;
  for (int page = 1; page <= static_cast<int>(whole.size() + 2) / 3; ++page) {
    auto part = actions(search(a, "?limit=3&page=" + std::to_string(page)));
    paged.insert(paged.end(), part.begin(), part.end());
  }
  EXPECT_EQ(paged, whole);
  EXPECT_EQ(whole.front(), "Created branch Silk Hall");
}

// Each business's matches are its own, whether the search is new or remembered and brought up
// to date, and whichever business was created first.
TEST(AuditLog, AWordInAnotherBusinessNeverCountsOrShows) {
  TestServer server;
  auto a = server.signInAsOwner();
  auto b = server.createBusiness("Shop B");
  auto open = [&](const Account& who, const std::string& name) {
    ASSERT_EQ(server.post("/branches", {{"branchName", name}, {"location", "L"}}, who.access_token).status, 201);
  };
  auto search = [&](const Account& who, const std::string& action) {
    return server.get("/audit-logs?limit=100&action=" + action, who.access_token).body;
  };
  auto expect_only_own = [&](const Account& who, const std::string& action, int total, const std::string& what) {
    auto body = search(who, action);
    EXPECT_EQ(body["meta"]["total"], total) << what << ": " << action;
    ASSERT_EQ(body["data"].size(), static_cast<std::size_t>(total)) << what << ": " << action;
    for (const auto& e : body["data"]) EXPECT_EQ(e["userId"]["email"], who.email) << what << ": " << action;
  };

  for (int i = 0; i < 3; ++i) open(b, "Zanzibar Yard " + std::to_string(i));
  open(a, "Kano Hall");
  struct Case {
    const Account* who;
    std::string action;
    int total;
  } before[] = {{&a, "zanzibar", 0}, {&a, "za", 0}, {&b, "zanzibar", 3}, {&b, "kano", 0}, {&b, "ka", 0},
                {&a, "kano", 1}};
  for (const auto& c : before) expect_only_own(*c.who, c.action, c.total, "first search");

  // Both write more of the other's word, interleaved, after the searches were remembered.
  for (int i = 0; i < 2; ++i) {
    open(a, "Zanzibar Hall " + std::to_string(i));
    open(b, "Kano Yard " + std::to_string(i));
  }
  Case after[] = {{&a, "zanzibar", 2}, {&a, "za", 2}, {&b, "zanzibar", 3}, {&b, "kano", 2}, {&b, "ka", 2},
                  {&a, "kano", 1}, {&a, "yard", 0}, {&b, "hall", 0}};
  for (const auto& c : after) expect_only_own(*c.who, c.action, c.total, "after both wrote");
}

// A seed that writes history after the fact numbers the log again; a search remembered before
// must not keep pointing at the old numbers.
TEST(AuditLog, SearchFollowsTheLogOrderedByTime) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto db = server.service().database().acquire();
  auto write = [&](const std::string& action, const std::string& at) {
    kudiro::storage::AuditRow row;
    row.id = "entry-" + action;
    row.business_id = owner.business_id;
    row.action = action;
    row.module = "branches";
    row.created_at = at;
    kudiro::storage::insert_audit(*db, row);
  };
  write("Cotton late", "2030-03-01T00:00:00.000Z");
  write("Silk early", "2030-01-01T00:00:00.000Z");
  write("Cotton middle", "2030-02-01T00:00:00.000Z");
  auto found = [&](const std::string& term) {
    std::vector<std::string> actions;
    for (const auto& row : kudiro::storage::audit_page(*db, owner.business_id, term, 10, 0).rows)
      actions.push_back(row.action);
    return actions;
  };
  const std::vector<std::string> as_written{"Cotton middle", "Cotton late"};
  const std::vector<std::string> by_time{"Cotton late", "Cotton middle"};
  for (std::string term : {"cotton", "co"}) EXPECT_EQ(found(term), as_written) << term;

  kudiro::storage::order_audit_by_time(*db, owner.business_id);
  for (std::string term : {"cotton", "co"}) EXPECT_EQ(found(term), by_time) << term;
  EXPECT_EQ(found("silk"), std::vector<std::string>{"Silk early"});
}

// A search's total may come from kept counts rather than from the matches themselves. Whatever
// path answers (kept counts near the newest end, remembered matches deeper down, a scan for
// short terms), each business's total and pages must equal a recount of its own entries, after
// the log is numbered again, an action is changed, and another business's entries are removed.
TEST(AuditLog, KeptCountsEqualARecountOfEachBusinessesEntries) {
  TestServer server;
  auto a = server.signInAsOwner();
  auto b = server.createBusiness("Shop B");
  auto db = server.service().database().acquire();
  auto logged = [&](const Account& who) {  // the business's actions in log order
    std::vector<std::string> actions;
    auto q = db->prepare("SELECT action FROM audit_logs WHERE business_id = ?1 ORDER BY business_seq");
    q.args(who.business_id);
    while (q.step()) actions.push_back(q.text(0));
    return actions;
  };
  // Business → actions, oldest first, starting with what signing up and in wrote.
  std::map<std::string, std::vector<std::string>> written{{a.business_id, logged(a)}, {b.business_id, logged(b)}};
  int next_id = 0;
  auto write = [&](const Account& who, const std::string& action) {
    kudiro::storage::AuditRow row;
    row.id = "kept-" + std::to_string(++next_id);
    row.business_id = who.business_id;
    row.action = action;
    row.module = "sales";
    // Written out of time order, so that numbering by time really moves entries.
    row.created_at = "2030-01-01T00:00:" + std::to_string(10 + next_id % 50) + ".000Z";
    kudiro::storage::insert_audit(*db, row);
    written[who.business_id].push_back(action);
  };
  {
    kudiro::storage::Transaction tx(*db);
    // More matches than the pages read from the index reach, so deep pages use remembered lists.
    for (int i = 0; i < 1200; ++i) {
      write(a, "Recorded sale INV-" + std::to_string(1000 + i));
      if (i % 3 == 0) write(a, "Updated item Rice " + std::to_string(i % 7) + "kg");
      if (i % 100 == 0) write(b, "Recorded SALE INV-" + std::to_string(1000 + i));
    }
    for (const auto* who : {&a, &b}) {
      write(*who, "Sale #12 refunded at Café 3");
      write(*who, "Sale 45 voided");  // its shape "Sale ## voided" holds "sale #"; the action does not
      write(*who, "Opened the till");
      write(*who, "Resale of 2 wholesale items");
    }
    tx.commit();
  }
  auto lowered = [](std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // Every entry whose action holds the term, newest first.
  auto recount = [&](const Account& who, const std::string& term) {
    std::vector<std::string> found;
    const auto& actions = written[who.business_id];
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
      if (lowered(*it).find(lowered(term)) != std::string::npos) found.push_back(*it);
    return found;
  };
  const std::vector<std::string> terms{"sale", "SALE", "ale", "rice", "kg", "inv-11", "sale #", "café", "é 3",
                                       "signed", "the till", "wholesale", "no such words"};
  auto expect_recount = [&](const std::string& when) {
    for (const auto* who : {&a, &b})
      for (const auto& term : terms) {
        const auto expected = recount(*who, term);
        const auto total = static_cast<std::int64_t>(expected.size());
        for (std::int64_t offset : {std::int64_t{0}, std::int64_t{40}, total - 3, total + 5}) {
          if (offset < 0) continue;
          auto page = kudiro::storage::audit_page(*db, who->business_id, term, 20, offset);
          EXPECT_EQ(page.total, total) << when << ": " << term << " at " << offset;
          std::vector<std::string> actions;
          for (const auto& row : page.rows) actions.push_back(row.action);
          const auto from = std::min<std::size_t>(static_cast<std::size_t>(offset), expected.size());
          const auto to = std::min<std::size_t>(from + 20, expected.size());
          EXPECT_EQ(actions, std::vector<std::string>(expected.begin() + from, expected.begin() + to))
              << when << ": " << term << " at " << offset;
        }
      }
  };
  expect_recount("as written");

  // Numbered by time: the numbers move, the counts must not.
  kudiro::storage::order_audit_by_time(*db, a.business_id);
  auto& actions_a = written[a.business_id];
  actions_a = logged(a);
  expect_recount("numbered by time");

  // An action changed in place moves its entry from one shape to another. The service never
  // changes one, so remembered lists, which only ever read new entries, are forgotten by hand.
  db->prepare("UPDATE audit_logs SET action = 'Voided sale INV-7' WHERE business_id = ?1 AND action = 'Opened the till'")
      .args(a.business_id)
      .run();
  kudiro::storage::forget_audit_searches(a.business_id);
  std::replace(actions_a.begin(), actions_a.end(), std::string("Opened the till"), std::string("Voided sale INV-7"));
  expect_recount("an action changed");

  // A business's entries removed, as its removal does; the other keeps its counts.
  db->prepare("DELETE FROM audit_logs WHERE business_id = ?1").args(b.business_id).run();
  kudiro::storage::forget_audit_searches(b.business_id);
  written[b.business_id].clear();
  expect_recount("the other business's entries removed");
}
