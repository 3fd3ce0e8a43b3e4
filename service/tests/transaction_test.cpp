/*
 * Checks storage::Transaction nesting and DatabasePool's writer turn against a SQLite file in a
 * per-test temporary folder. Nested Transactions on one connection commit only with the outermost
 * one. A WriterLease holds the single writer turn, so writers on other connections wait, and
 * writers queued behind it share one commit whose outcome finish() reports to each of them. Atomic
 * flags and sleeps order the threads, and DatabasePool::queued_writers() is polled to learn when a
 * writer is waiting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "storage/database.hpp"

namespace {

using kudiro::storage::Database;
using kudiro::storage::DatabasePool;
using kudiro::storage::Transaction;

class NestedTransactions : public ::testing::Test {
 protected:
  // The folder name joins gtest's random seed and the test name, and any leftover folder is
  // removed first, so each test starts with an empty table t.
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
    // The connection is closed before its folder is deleted.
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
  // Each case gives whether inner and outer commit, and the rows left afterwards. An uncommitted
  // inner undoes only its own row, so false, true leaves the outer's 1.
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
    // Unwinding destroys inner, then outer, and neither is committed at that point; the inner's
    // commit does not outlive the outer's rollback, so no rows remain.
    throw std::runtime_error("handler refused");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(rows(), 0);
  Transaction again(*db_);
  insert(3);
  again.commit();
  EXPECT_EQ(rows(), 1);
}

TEST_F(NestedTransactions, TheWriterLeaseHoldsTheTurnSoOtherWritersWaitForIt) {
  DatabasePool pool(dir_ / "t.db", 2);
  std::atomic<bool> other_done{false};
  std::thread other;
  Database* writer = nullptr;
  {
    auto lease = pool.acquire_writer();
    writer = &*lease;
    // The request's own Transaction on the writer connection must not wait for the turn it holds.
    Transaction tx(*lease);
    lease->prepare("INSERT INTO t(x) VALUES (1)").run();
    other = std::thread([&] {
      auto pooled = pool.acquire();
      Transaction later(*pooled);
      pooled->prepare("INSERT INTO t(x) VALUES (2)").run();
      later.commit();
      other_done = true;
    });
    // Gives the other thread 100 ms to get ahead; it must still be waiting, because the lease
    // holds the turn.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(other_done) << "a writer on another connection went ahead of the writer lease";
    tx.commit();
  }
  other.join();
  EXPECT_TRUE(other_done);
  EXPECT_EQ(rows(), 2);
  // The pool must hand the same connection to the next writer.
  auto again = pool.acquire_writer();
  EXPECT_EQ(&*again, writer) << "the writer connection is kept for the next writer";
}

TEST_F(NestedTransactions, QueuedWritersShareOneCommitAndLearnItsOutcome) {
  enum class Second { keeps, rolls_back_its_part, loses_the_transaction };
  struct Case {
    const char* name;
    Second second;
    bool committed;
    int rows_after;
  } cases[] = {
      {"both keep their work", Second::keeps, true, 2},
      {"the second's own part is undone, the first's stays", Second::rolls_back_its_part, true, 1},
      {"SQLite ended the transaction: neither is kept, both are told", Second::loses_the_transaction, false, 0},
  };
  // Each case starts with an emptied table and a new pool, and it reads through a separate reader
  // connection that sees only committed rows.
  for (const auto& c : cases) {
    db_->exec_script("DELETE FROM t");
    DatabasePool pool(dir_ / "t.db", 2);
    auto reader = pool.acquire();
    auto visible = [&] {
      auto q = reader->prepare("SELECT count(*) FROM t");
      q.step();
      return static_cast<int>(q.i64(0));
    };
    std::atomic<int> first_outcome{-1};
    auto first = pool.acquire_writer();
    {
      Transaction tx(*first);
      first->prepare("INSERT INTO t(x) VALUES (1)").run();
      // The first's Transaction commits but the lease is kept, so its work waits in the group
      // until first.finish().
      tx.commit();
    }
    std::atomic<bool> second_in{false}, second_may_finish{false};
    std::atomic<int> second_outcome{-1};
    std::thread second([&] {
      auto lease = pool.acquire_writer();  // queues behind the first
      second_in = true;
      {
        Transaction tx(*lease);
        lease->prepare("INSERT INTO t(x) VALUES (2)").run();
        if (c.second == Second::keeps) tx.commit();
        // A raw ROLLBACK ends the shared SQLite transaction itself, taking the first's row with
        // it.
        if (c.second == Second::loses_the_transaction) lease->exec_script("ROLLBACK");
      }
      while (!second_may_finish) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      second_outcome = lease.finish();
    });
    while (DatabasePool::queued_writers() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The turn belongs to this thread, so the first finishes here while a checker looks on.
    std::thread checker([&] {
      while (!second_in) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_EQ(first_outcome, -1) << c.name << ": the first was answered before its group ended";
      EXPECT_EQ(visible(), 0) << c.name << ": the group's work showed before its commit";
      second_may_finish = true;
    });
    // Blocks until the group's outcome is known, which needs the second writer to finish.
    first_outcome = first.finish();
    second.join();
    checker.join();
    EXPECT_EQ(first_outcome, c.committed ? 1 : 0) << c.name;
    EXPECT_EQ(second_outcome, c.committed ? 1 : 0) << c.name;
    EXPECT_EQ(visible(), c.rows_after) << c.name;
  }
}

TEST_F(NestedTransactions, AWriterDroppedWithoutFinishingHandsItsGroupOnWithoutWaitingForIt) {
  DatabasePool pool(dir_ / "t.db", 2);
  // Kept in an optional so that reset() can end the lease without calling finish().
  std::optional<DatabasePool::WriterLease> first(pool.acquire_writer());
  {
    // Its request is refused: the savepoint is undone and nothing of it is left to commit.
    Transaction tx(**first);
    (*first)->prepare("INSERT INTO t(x) VALUES (1)").run();
  }
  std::atomic<bool> second_may_finish{false};
  std::atomic<int> second_outcome{-1};
  std::thread second([&] {
    auto lease = pool.acquire_writer();
    {
      Transaction tx(*lease);
      lease->prepare("INSERT INTO t(x) VALUES (2)").run();
      tx.commit();
    }
    while (!second_may_finish) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    second_outcome = lease.finish();
  });
  while (DatabasePool::queued_writers() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Waiting for the group's outcome would last until the second finishes, which it only does
  // when the watchdog gives up on the first.
  std::atomic<bool> dropped{false}, rescued{false};
  std::thread watchdog([&] {
    // Waits about 5 seconds (500 × 10 ms) for the drop; if reset() is still blocked by then, it
    // lets the second finish and records that a rescue was needed.
    for (int i = 0; i < 500 && !dropped; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    rescued = !dropped;
    second_may_finish = true;
  });
  first.reset();  // the turn is this thread's, so the lease ends here
  dropped = true;
  watchdog.join();
  second.join();
  EXPECT_FALSE(rescued) << "the dropped writer waited for a group it had nothing in";
  EXPECT_EQ(second_outcome, 1);
  // Only the second's row remains; the first's insert was undone along with its savepoint.
  EXPECT_EQ(rows(), 1);
}

}  // namespace
