// Searches answered from the copy of a list kept in memory, where requests meet: a reader still
// in an older view of the database, a search inside a write that is then rolled back, and a
// copy left further behind than the log of writes reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "storage/business_store.hpp"
#include "storage/database.hpp"
#include "storage/expenses_store.hpp"
#include "storage/migrations.hpp"
#include "storage/read_snapshot.hpp"

namespace {

using namespace kudiro::storage;

class ListCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kudiro-list-copy-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    writer_ = std::make_unique<Database>(dir_ / "t.db");
    apply_migrations(*writer_);
    reader_ = std::make_unique<Database>(dir_ / "t.db");
    BusinessRow shop;
    shop.id = "b1";
    shop.name = "Shop";
    shop.business_type = "POS";
    shop.created_at = shop.updated_at = "2026-03-01T00:00:00.000Z";
    insert_business(*writer_, shop);
  }
  void TearDown() override {
    reader_.reset();
    writer_.reset();
    std::filesystem::remove_all(dir_);
  }

  ExpenseRow add(const std::string& title, const std::string& date = "2026-03-01") {
    ExpenseFields f{"branch-1", title, "utility", "", date, 1000};
    return insert_expense(*writer_, "b1", f, std::nullopt, "Owner", ++clock_);
  }

  static ExpensePage search(Database& db, const std::string& term, int limit = 20) {
    ExpenseQuery q;
    q.search = term;
    q.limit = limit;
    return list_expenses(db, "b1", q);
  }

  static std::vector<std::string> ids(const ExpensePage& page) {
    std::vector<std::string> out;
    for (const auto& r : page.rows) out.push_back(r.id);
    return out;
  }

  // Newest day first, then the latest recorded, then the larger id: the list's order.
  static std::vector<std::string> newest_first(std::vector<ExpenseRow> rows, std::size_t limit) {
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return std::tie(a.fields.expense_date, a.created_at_ms, a.id) > std::tie(b.fields.expense_date, b.created_at_ms, b.id);
    });
    std::vector<std::string> out;
    for (std::size_t i = 0; i < rows.size() && i < limit; ++i) out.push_back(rows[i].id);
    return out;
  }

  std::filesystem::path dir_;
  std::unique_ptr<Database> writer_, reader_;
  std::int64_t clock_ = 1'000'000;
};

TEST_F(ListCopy, AReaderInAnOlderViewIsAnsweredAsOfThatView) {
  std::vector<ExpenseRow> diesel = {add("Diesel 1"), add("Diesel 2"), add("Water")};
  diesel.pop_back();
  {
    ReadSnapshot older(*reader_);
    auto before = search(*reader_, "diesel");
    ASSERT_EQ(before.total, 2);

    // Another connection writes and searches: the copy moves past the reader's view.
    auto later = add("Diesel 3", "2026-03-02");
    auto newer = search(*writer_, "diesel");
    EXPECT_EQ(newer.total, 3);
    EXPECT_EQ(ids(newer).front(), later.id);

    auto again = search(*reader_, "diesel");
    EXPECT_EQ(again.total, 2);
    EXPECT_EQ(ids(again), ids(before));
    diesel.push_back(later);
  }
  EXPECT_EQ(ids(search(*reader_, "diesel")), newest_first(diesel, 20));
  EXPECT_EQ(ids(search(*writer_, "diesel")), newest_first(diesel, 20));
}

TEST_F(ListCopy, ASearchInsideAWriteSeesItsRowsWhichOthersNeverSeeOnceRolledBack) {
  auto kept = add("Diesel kept");
  ASSERT_EQ(search(*reader_, "diesel").total, 1);
  {
    Transaction tx(*writer_);
    auto pending = add("Diesel pending", "2026-03-02");
    EXPECT_EQ(ids(search(*writer_, "diesel")), (std::vector<std::string>{pending.id, kept.id}));
  }  // rolled back
  // The next write takes the number the rolled-back one had; a copy that had kept the pending
  // row would now look current.
  add("Water");
  EXPECT_EQ(ids(search(*reader_, "diesel")), std::vector<std::string>{kept.id});
  EXPECT_EQ(ids(search(*writer_, "diesel")), std::vector<std::string>{kept.id});
}

TEST_F(ListCopy, ACopyFurtherBehindThanTheLogReachesReadsTheListWhole) {
  std::vector<ExpenseRow> diesel = {add("Diesel first"), add("Diesel second")};
  ASSERT_EQ(search(*reader_, "diesel").total, 2);
  {
    Transaction tx(*writer_);
    for (int i = 0; i < 1200; ++i) {
      auto row = add((i % 2 ? "Water " : "Diesel ") + std::to_string(i), i % 3 ? "2026-03-01" : "2026-02-27");
      if (i % 2 == 0) diesel.push_back(row);
    }
    ASSERT_TRUE(delete_expense(*writer_, "b1", diesel.front().id));
    diesel.erase(diesel.begin());
    tx.commit();
  }
  auto page = search(*reader_, "diesel", 50);
  EXPECT_EQ(page.total, static_cast<std::int64_t>(diesel.size()));
  EXPECT_EQ(ids(page), newest_first(diesel, 50));

  // A few writes later the copy follows the log again.
  auto edited = diesel.back();
  edited.fields.title = "Petrol";
  ASSERT_TRUE(update_expense(*writer_, "b1", edited.id, edited.fields, ++clock_));
  diesel.pop_back();
  diesel.push_back(add("Diesel last", "2026-03-03"));
  page = search(*reader_, "diesel", 50);
  EXPECT_EQ(page.total, static_cast<std::int64_t>(diesel.size()));
  EXPECT_EQ(ids(page), newest_first(diesel, 50));
}

}  // namespace
