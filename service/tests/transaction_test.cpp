#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "storage/database.hpp"

namespace {

using kudiro::storage::Database;
using kudiro::storage::Transaction;

class NestedTransactions : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kudiro-tx-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    db_ = std::make_unique<Database>(dir_ / "t.db");
    db_->exec_script("CREATE TABLE t(x INTEGER)");
  }
  void TearDown() override {
    db_.reset();
    std::filesystem::remove_all(dir_);
  }
  void insert(int x) { db_->prepare("INSERT INTO t(x) VALUES (?)").args(x).run(); }
  int rows() {
    auto count = db_->prepare("SELECT count(*) FROM t");
    count.step();
    return static_cast<int>(count.i64(0));
  }

  std::filesystem::path dir_;
  std::unique_ptr<Database> db_;
};

TEST_F(NestedTransactions, AnInnerWriteCommitsOnlyWithItsOuterTransaction) {
  struct Case {
    bool commit_inner, commit_outer;
    int rows_after;
  };
  for (auto c : {Case{true, true, 2}, Case{false, true, 1}, Case{true, false, 0}, Case{false, false, 0}}) {
    db_->exec_script("DELETE FROM t");
    {
      Transaction outer(*db_);
      insert(1);
      {
        Transaction inner(*db_);
        insert(2);
        if (c.commit_inner) inner.commit();
      }
      if (c.commit_outer) outer.commit();
    }
    EXPECT_EQ(rows(), c.rows_after) << "inner " << c.commit_inner << ", outer " << c.commit_outer;
  }
}

TEST_F(NestedTransactions, AThrowInsideRollsBackEverythingAndTheConnectionStaysUsable) {
  try {
    Transaction outer(*db_);
    insert(1);
    Transaction inner(*db_);
    insert(2);
    inner.commit();
    throw std::runtime_error("handler refused");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(rows(), 0);
  Transaction again(*db_);
  insert(3);
  again.commit();
  EXPECT_EQ(rows(), 1);
}

}  // namespace
