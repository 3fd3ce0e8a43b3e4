// Item lists as the till and the stock screens page through them: totals that follow every change,
// search pages in name order however the matches are found, and barcode look-ups of codes with "/".
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "stock_fixture.hpp"

using namespace kudiro::stock_test;

namespace {

// gtest builds a new fixture object for each test, so every test gets its own TestServer and its
// own owner-signed Shop. Nothing created in one test is seen by another.
class InventoryListing : public ::testing::Test {
 protected:
  TestServer server;
  // Members are built in declaration order, so server exists before shop asks it to sign in.
  // Moving this line above server would hand Shop an unbuilt server.
  Shop shop{server, server.signInAsOwner()};

  // Every item of a query, page by page, as (name, id).
  std::vector<std::pair<std::string, std::string>> all_pages(const std::string& query, int limit) {
    std::vector<std::pair<std::string, std::string>> out;
    // Pages are fetched from 1 until one comes back shorter than limit. For example, 6 matches
    // with limit 4 give pages of 4 and 2, and the loop stops. With limit 1 they give six single
    // items, then an empty seventh page ends the loop. The page > 100 cap stops the loop if the
    // server keeps returning full pages.
    for (int page = 1;; ++page) {
      auto res =
          shop.get("/inventory?" + query + "&limit=" + std::to_string(limit) + "&page=" + std::to_string(page));
      EXPECT_EQ(res.status, 200) << res.raw;
      const json& data = res.body["data"];
      for (const auto& item : data) out.emplace_back(item["name"].get<std::string>(), item["_id"].get<std::string>());
      if (data.size() < static_cast<std::size_t>(limit) || page > 100) break;
    }
    return out;
  }

  std::int64_t total(const std::string& query) {
    auto res = shop.get("/inventory?" + query);
    EXPECT_EQ(res.status, 200) << query << ": " << res.raw;
    // This only holds while the default page size fits every match. Each caller keeps its lists to
    // a handful of items, so meta.total also proves no item was cut off.
    EXPECT_EQ(res.body["meta"]["total"].get<std::int64_t>(), static_cast<std::int64_t>(res.body["data"].size()))
        << query << ": the whole list fits one page here";
    return res.body["meta"]["total"].get<std::int64_t>();
  }
};

std::string lower(std::string s) {
  // The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative values,
  // which the standard does not allow.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Name without case first, then id: what every page of the list must follow.
std::vector<std::pair<std::string, std::string>> in_list_order(std::vector<std::pair<std::string, std::string>> items) {
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    // Names that only differ in case compare equal after lower(), so the id decides. The two
    // "Golden Rice" items and "golden rice" are ordered by id alone.
    return std::pair(lower(a.first), a.second) < std::pair(lower(b.first), b.second);
  });
  return items;
}

}  // namespace

TEST_F(InventoryListing, TotalsFollowEveryChangeThatMovesAnItemInOrOutOfAList) {
  auto lekki = data_of(shop.post("/branches", {{"branchName", "Lekki"}, {"location", "Lekki"}}).body)["_id"];
  const std::string lekki_id = lekki.get<std::string>();
  auto rice = shop.item("Golden Rice 5kg");
  shop.item("Golden Penny Semovita");
  shop.item("Peak Milk");

  // "search=go" is only two letters, next to the longer terms. "barcodeStatus=added" counts only
  // items with a barcode.
  const std::vector<std::string> queries = {"", "search=golden", "search=go", "branchId=" + lekki_id,
                                            "barcodeStatus=added", "search=5kg"};
  struct Step {
    std::string what;
    std::function<void()> change;
    std::vector<std::int64_t> totals;  // one per query above
  };
  const std::string rice_path = "/inventory/" + rice["_id"].get<std::string>();
  // Each row's totals assume every earlier step has already run. For example, renaming "Golden
  // Rice 5kg" to "Mama Gold Rice 5kg" drops it from "golden" (3 to 2). It stays under "go" through
  // "Gold", and under "5kg". Deleting it takes it out of every list, so the branch, barcode and
  // "5kg" counts each fall from 1 to 0.
  const std::vector<Step> steps = {
      {"before any change", [] {}, {3, 2, 2, 0, 0, 1}},
      {"a new matching item", [&] { shop.item("Golden Morn 500g"); }, {4, 3, 3, 0, 0, 1}},
      {"a rename out of the search",
       [&] { shop.patch(rice_path, {{"name", "Mama Gold Rice 5kg"}}); },
       {4, 2, 3, 0, 0, 1}},
      {"a move to another branch", [&] { shop.patch(rice_path, {{"branchId", lekki_id}}); }, {4, 2, 3, 1, 0, 1}},
      {"a barcode added",
       [&] { shop.patch(rice_path + "/barcode", {{"barcode", "6151100000017"}, {"barcodeSource", "MANUFACTURER"}}); },
       {4, 2, 3, 1, 1, 1}},
      {"a stock change (no list moves)",
       [&] {
         auto res = shop.post(rice_path + "/adjust-stock",
                              {{"adjustmentType", "increase"}, {"quantity", 3}, {"reason", "Restock"}});
         EXPECT_EQ(res.status, 201) << res.raw;
       },
       {4, 2, 3, 1, 1, 1}},
      {"a deletion", [&] { shop.del(rice_path); }, {3, 2, 2, 0, 0, 0}},
  };
  for (const auto& step : steps) {
    step.change();
    for (std::size_t i = 0; i < queries.size(); ++i)
      EXPECT_EQ(total(queries[i]), step.totals[i]) << step.what << ", query \"" << queries[i] << "\"";
  }
}

TEST_F(InventoryListing, SearchPagesFollowNameOrderWhetherMatchesAreFewOrMany) {
  // Matches sit together under G, with equal names told apart by id and mixed case.
  std::vector<std::pair<std::string, std::string>> golden;
  // The two "Golden Rice" items and "golden rice" share a lowered name, so only their ids separate
  // them in list order.
  for (const char* name : {"Golden Rice", "golden rice", "Golden Rice", "GOLDEN Morn", "Golden Penny", "Golden Oil"}) {
    auto item = shop.item(name);
    golden.emplace_back(name, item["_id"].get<std::string>());
  }
  // The list is sorted once here and reused as the expected order for every term, limit and case
  // below.
  golden = in_list_order(golden);
  // The letters from 'a' give each item a distinct name under one prefix. "Ata" names sort before
  // the G matches and "Zobo" names after them.
  auto add_others = [&](int count, const std::string& prefix) {
    for (int i = 0; i < count; ++i) shop.item(prefix + " " + std::string(1, static_cast<char>('a' + i)));
  };

  struct Case {
    std::string what;
    int others_before, others_after;  // unmatched items sorting before and after the matches
  };
  const std::vector<Case> cases = {{"matches are most of the items", 2, 2},
                                   {"matches are a small share", 10, 12}};
  int have_before = 0, have_after = 0;
  for (const auto& c : cases) {
    // Counts are differences from what already exists, and the prefix carries the target. In the
    // second case this adds eight items named "Ata10 a" to "Ata10 h", for ten before the matches,
    // and ten "Zobo12" items, for twelve after.
    add_others(c.others_before - have_before, "Ata" + std::to_string(c.others_before));
    add_others(c.others_after - have_after, "Zobo" + std::to_string(c.others_after));
    have_before = c.others_before;
    have_after = c.others_after;
    // "OLDEN%20r" arrives as "OLDEN r" and must match without regard to case. The filter below
    // keeps only the three rice names for it. "golden" and "go" keep all six.
    for (const char* term : {"search=golden", "search=OLDEN%20r", "search=go"}) {
      std::vector<std::pair<std::string, std::string>> expected;
      for (const auto& g : golden)
        if (std::string(term) != "search=OLDEN%20r" || lower(g.first).find("olden r") != std::string::npos)
          expected.push_back(g);
      // Limit 1 puts one item on each page, 4 splits the matches across pages, and 50 holds them
      // all on one page. Every split must join back into the same sequence.
      for (int limit : {1, 4, 50})
        EXPECT_EQ(all_pages(term, limit), expected) << c.what << ", " << term << ", pages of " << limit;
      EXPECT_EQ(shop.get(std::string("/inventory?") + term + "&limit=4").body["meta"]["total"], expected.size())
          << c.what << ", " << term;
    }
    // With limit 4, page 3 would start at the ninth of six matches. It must be empty while still
    // reporting total 6.
    auto beyond = shop.get("/inventory?search=golden&limit=4&page=3");
    EXPECT_EQ(beyond.body["data"], json::array()) << c.what << ": a page past the end is empty";
    EXPECT_EQ(beyond.body["meta"]["total"], 6) << c.what;
  }

  // A search seen before still shows stock as it is now.
  auto sold = shop.post("/inventory/" + golden[0].second + "/adjust-stock",
                        {{"adjustmentType", "decrease"}, {"quantity", 4}, {"reason", "Damaged"}});
  ASSERT_EQ(sold.status, 201) << sold.raw;
  // golden[0] leads list order, so limit=1 must return it. It must show the quantity after the
  // decrease just made, not the one at the first search.
  auto first = shop.get("/inventory?search=golden&limit=1").body["data"];
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["_id"], golden[0].second);
  EXPECT_EQ(first[0]["totalQuantity"], 6);
}

TEST_F(InventoryListing, BarcodeLookupTakesTheRestOfThePathAsTheCode) {
  auto slashed = shop.item("Pharmacy Syrup", {{"barcode", "NAFDAC/A4-1234"}, {"barcodeSource", "MANUFACTURER"}});
  auto deep = shop.item("Imported Tea", {{"barcode", "LOT/7/B/22"}, {"barcodeSource", "MANUFACTURER"}});
  auto plain = shop.item("Peak Milk", {{"barcode", "5901234123457"}, {"barcodeSource", "MANUFACTURER"}});

  struct Case {
    std::string path_code;
    std::optional<json> found;
  };
  // Each code is tried with raw slashes, with "%2F", and with both mixed. A path that is only the
  // code's start, only its end, or the code with more after it finds nothing.
  const std::vector<Case> cases = {
      {"NAFDAC/A4-1234", slashed["_id"]},
      {"NAFDAC%2FA4-1234", slashed["_id"]},
      {"LOT/7/B/22", deep["_id"]},
      {"LOT%2F7%2FB/22", deep["_id"]},
      {"5901234123457", plain["_id"]},
      {"NAFDAC", std::nullopt},             // the start of a code is not the code
      {"A4-1234", std::nullopt},            // nor its end
      {"LOT/7/B/22/9", std::nullopt},
  };
  for (const auto& c : cases) {
    auto res = shop.get("/inventory/lookup/barcode/" + c.path_code);
    // A filled found means 200 with that id. nullopt means 404.
    if (c.found) {
      ASSERT_EQ(res.status, 200) << c.path_code << ": " << res.raw;
      EXPECT_EQ(res.body["_id"], *c.found) << c.path_code;
    } else {
      EXPECT_EQ(res.status, 404) << c.path_code << ": " << res.raw;
    }
  }
  EXPECT_EQ(shop.get("/inventory/lookup/barcode/NAFDAC/A4-1234").body["name"], "Pharmacy Syrup");
}

TEST_F(InventoryListing, SearchesNarrowedByBranchAndCategoryKeepToTheirBusiness) {
  auto lekki = data_of(shop.post("/branches", {{"branchName", "Lekki"}, {"location", "Lekki"}}).body)["_id"];
  const std::string lekki_id = lekki.get<std::string>();
  const std::string grains = shop.category("Grains");
  const std::string drinks = shop.category("Drinks");
  struct Stocked {
    std::string name, branch, category;
  };
  const std::vector<Stocked> stocked = {
      {"Golden Rice", shop.branch, grains},   {"golden Morn", lekki_id, grains}, {"Golden Malt", shop.branch, drinks},
      {"Golden Oil", lekki_id, ""},           {"Peak Milk", shop.branch, drinks},
  };
  for (const auto& s : stocked) {
    json fields = {{"branchId", s.branch}};
    // "Golden Oil" gets no category field at all, so category filters must leave it out.
    if (!s.category.empty()) fields["category"] = s.category;
    shop.item(s.name, fields);
  }
  // Another business's matching items never show, whatever the filters.
  Shop other{server, server.createBusiness("Shop B")};
  other.item("Golden Rice");
  other.item("Golden Yam");

  // "%25" arrives as "%", and "_" is sent as it is. No stocked name contains either character, so
  // both lists must be empty.
  struct Case {
    std::string query;
    std::vector<std::string> names;  // in list order
  } cases[] = {
      {"search=golden", {"Golden Malt", "golden Morn", "Golden Oil", "Golden Rice"}},
      {"search=golden&branchId=" + lekki_id, {"golden Morn", "Golden Oil"}},
      {"search=golden&category=" + grains, {"golden Morn", "Golden Rice"}},
      {"search=golden&branchId=" + shop.branch + "&category=" + drinks, {"Golden Malt"}},
      {"search=golden&category=" + drinks + "&branchId=" + lekki_id, {}},
      {"search=golden&category=000000000000000000000000", {}},
      {"search=yam", {}},
      // Terms too short for the search index, found by scanning the business's items.
      {"search=GO", {"Golden Malt", "golden Morn", "Golden Oil", "Golden Rice"}},
      {"search=go&branchId=" + lekki_id, {"golden Morn", "Golden Oil"}},
      {"search=ak&category=" + drinks, {"Peak Milk"}},
      {"search=ak&category=" + grains, {}},
      {"search=%25", {}},
      {"search=_", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names;
    // Pages of 2 split four results over two full pages, and an empty third page ends the walk.
    // This checks that order holds across page boundaries with filters applied.
    for (const auto& [name, id] : all_pages(c.query, 2)) names.push_back(name);
    EXPECT_EQ(names, c.names) << c.query;
    // total() repeats the count as meta.total and checks that the unpaged list holds all of it.
    EXPECT_EQ(total(c.query), static_cast<std::int64_t>(c.names.size())) << c.query;
  }
}
