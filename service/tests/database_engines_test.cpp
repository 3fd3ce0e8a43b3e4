// The database layer behaves the same on both engines: these run on SQLite, and again on
// PostgreSQL in the PostgreSQL run (service.pg.*).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "storage/database.hpp"
#include "storage/pg_connection.hpp"
#include "storage/read_snapshot.hpp"
#include "support/service_process.hpp"
#include "support/test_database.hpp"

namespace {

using kudiro::storage::ConstraintError;
using kudiro::storage::Database;
using kudiro::storage::DbError;
using kudiro::storage::ReadSnapshot;
using kudiro::storage::Transaction;
using kudiro::test_support::TempDir;
using kudiro::test_support::TestDatabase;

// Fixture giving each test a fresh probe table on whichever engine the run uses.
class BothEngines : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = open();
    // The UNIQUE id backs the upsert and duplicate-key tests, and the CHECK on kind supplies a
    // third kind of refused constraint.
    db_->exec_script(
        // Types both engines read alike: SQLite's INTEGER and REAL are 32-bit and single
        // precision on PostgreSQL.
        "CREATE TABLE probe (id BIGINT NOT NULL UNIQUE, name TEXT, amount DOUBLE PRECISION, "
        "kind TEXT NOT NULL DEFAULT 'a' CHECK (kind IN ('a', 'b')))");
  }
  // An empty URL means a SQLite file in the test's temporary folder; otherwise the given URL is
  // opened. Each call opens another connection to the same database, which the snapshot test uses
  // as a second writer.
  std::unique_ptr<Database> open() {
    return std::make_unique<Database>(database_.url().empty() ? folder_.path / "probe.sqlite3"
                                                              : std::filesystem::path(database_.url()));
  }
  // A nullopt name is bound as SQL NULL; amount defaults to 0.
  void insert(std::int64_t id, const std::optional<std::string>& name, double amount = 0) {
    db_->prepare("INSERT INTO probe (id, name, amount) VALUES (?1, ?2, ?3)").args(id, name, amount).run();
  }
  std::int64_t count(Database& db) {
    auto q = db.prepare("SELECT COUNT(*) FROM probe");
    // Returns −1 when the query yields no row, which COUNT(*) should never do.
    return q.step() ? q.i64(0) : -1;
  }

  // Declared before db_, so they are destroyed after the connection that uses them.
  TempDir folder_;
  TestDatabase database_;
  std::unique_ptr<Database> db_;
};

TEST_F(BothEngines, ValuesComeBackAsTheyWereBound) {
  struct Case {
    std::int64_t id;
    std::optional<std::string> name;
    double amount;
  };
  // Covers the extremes of 64-bit integers, and text that looks like quotes, placeholders and
  // comments, which is bound and so never parsed as SQL. Also a null beside an empty string, a
  // very small double, non-ASCII UTF-8 text and negative zero.
  const Case cases[] = {
      {std::numeric_limits<std::int64_t>::max(), "plain", 0.1 + 0.2},
      {std::numeric_limits<std::int64_t>::min(), "it's \"quoted\" ?1 $1 -- not a comment", -1e15},
      {0, std::nullopt, 123456789.125},
      {7, "", 1e-300},
      {8, "Ọjà ₦1,500 — ẹ kú", -0.0},
  };
  for (const auto& c : cases) insert(c.id, c.name, c.amount);
  auto q = db_->prepare("SELECT name, amount FROM probe WHERE id = ?1");
  for (const auto& c : cases) {
    // Rebinding reuses the one prepared statement for every id.
    q.args(c.id);
    ASSERT_TRUE(q.step()) << c.id;
    EXPECT_EQ(q.opt_text(0), c.name) << c.id;
    // Null and empty text must stay apart: only the nullopt case reads as null.
    EXPECT_EQ(q.is_null(0), !c.name) << c.id;
    // The comparison is exact, so 0.1 + 0.2 must come back bit for bit.
    EXPECT_EQ(q.f64(1), c.amount) << c.id;
    // Ids are unique, so each lookup gives exactly one row.
    EXPECT_FALSE(q.step());
  }
}

TEST_F(BothEngines, PlaceholdersAreNumberedAndQuotedTextIsLeftAlone) {
  insert(1, "Peak Milk", 2);
  insert(2, "Milo", 3);
  // ?2 before ?1, ?1 twice, and placeholder-like text inside quotes.
  auto q = db_->prepare(
      "SELECT name || '?1' || '''?2''', id * ?2 FROM probe WHERE id = ?1 OR (name = ?3 AND id <> ?1) ORDER BY id");
  q.args(std::int64_t{1}, std::int64_t{10}, "Milo");
  ASSERT_TRUE(q.step());
  EXPECT_EQ(q.text(0), "Peak Milk?1'?2'");
  EXPECT_EQ(q.i64(1), 10);
  ASSERT_TRUE(q.step());
  EXPECT_EQ(q.text(0), "Milo?1'?2'");
  EXPECT_EQ(q.i64(1), 20);
  EXPECT_FALSE(q.step());
}

TEST_F(BothEngines, LikeIgnoresTheCaseOfLettersAndEscapesWildcards) {
  insert(1, "Peak Milk", 0);
  insert(2, "PEAK 50% off", 0);
  insert(3, "peaks", 0);
  struct Case {
    const char* pattern;
    std::int64_t matches;
  };
  // %peak% finds all three whatever their case. 'peak m%' finds only Peak Milk. %50\%% needs a
  // literal percent after 50. %k\_% needs a literal underscore after k, which no name has. PEAKS
  // equals peaks except for case.
  for (auto c : {Case{"%peak%", 3}, Case{"peak m%", 1}, Case{"%50\\%%", 1}, Case{"%k\\_%", 0}, Case{"PEAKS", 1}}) {
    auto q = db_->prepare("SELECT COUNT(*) FROM probe WHERE name LIKE ?1 ESCAPE '\\'");
    q.args(c.pattern);
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.i64(0), c.matches) << c.pattern;
  }
}

TEST_F(BothEngines, TruthsAndSumsReadAsNumbers) {
  insert(1, "a", 1.5);
  insert(2, "b", 2.25);
  auto q = db_->prepare(
      "SELECT id > 1, EXISTS (SELECT 1 FROM probe WHERE id = 9), SUM(amount), COUNT(*), AVG(id) "
      "FROM probe WHERE id = ?1 GROUP BY id");
  q.args(std::int64_t{2});
  ASSERT_TRUE(q.step());
  // A comparison and EXISTS read as 1 and 0 on both engines.
  EXPECT_EQ(q.i64(0), 1);
  EXPECT_EQ(q.i64(1), 0);
  EXPECT_EQ(q.f64(2), 2.25);
  EXPECT_EQ(q.i64(2), 2);  // a real read as a whole number is cut toward zero
  EXPECT_EQ(q.i64(3), 1);
  // AVG of the single integer 2 reads as the double 2.0.
  EXPECT_EQ(q.f64(4), 2.0);
}

TEST_F(BothEngines, ARunningTotalUpsertAddsToTheRowThere) {
  auto add = [&](std::int64_t id, double amount) {
    // The bare amount on the right is the existing row's value; the PostgreSQL rendering tested
    // below qualifies such a column with the table name.
    db_->prepare(
          "INSERT INTO probe (id, name, amount) VALUES (?1, 'total', ?2)"
          " ON CONFLICT (id) DO UPDATE SET amount = amount + excluded.amount")
        .args(id, amount)
        .run();
  };
  add(1, 2.5);
  // The second add for id 1 adds to the row already there: 2.5 + 4 = 6.5.
  add(1, 4);
  add(2, 1);
  auto q = db_->prepare("SELECT amount FROM probe ORDER BY id");
  ASSERT_TRUE(q.step());
  EXPECT_EQ(q.f64(0), 6.5);
  ASSERT_TRUE(q.step());
  EXPECT_EQ(q.f64(0), 1);
}

TEST_F(BothEngines, RefusedConstraintsAreConstraintErrors) {
  insert(1, "a", 0);
  const char* refused[] = {
      "INSERT INTO probe (id, name) VALUES (1, 'again')",          // unique
      "INSERT INTO probe (id, name) VALUES (NULL, 'no id')",       // not null
      "INSERT INTO probe (id, name, kind) VALUES (2, 'x', 'z')",   // check
  };
  // Unique, not-null and check refusals must each surface as ConstraintError.
  for (const char* sql : refused) EXPECT_THROW(db_->prepare(sql).run(), ConstraintError) << sql;
  // Anything else wrong is a DbError, not a constraint.
  try {
    db_->prepare("SELECT no_such_column FROM probe").run();
    ADD_FAILURE() << "no error";
  } catch (const ConstraintError&) {
    ADD_FAILURE() << "reported as a constraint";
  } catch (const DbError&) {
  }
  // None of the refused statements left a row behind.
  EXPECT_EQ(count(*db_), 1);
}

TEST_F(BothEngines, AFailedStepInsideASavepointLeavesTheRestToCommit) {
  {
    Transaction outer(*db_);
    insert(1, "kept", 0);
    {
      // An inner Transaction left without commit rolls back only to its savepoint, so the failed
      // duplicate does not spoil the outer transaction.
      Transaction inner(*db_);
      EXPECT_THROW(insert(1, "duplicate", 0), ConstraintError);
    }  // rolled back to its savepoint
    insert(2, "kept too", 0);
    outer.commit();
  }
  // Rows 1 and 2 were both kept.
  EXPECT_EQ(count(*db_), 2);
}

TEST_F(BothEngines, ATransactionWhoseStatementFailedIsNotReportedAsCommitted) {
  // SQLite carries on after a failed statement; PostgreSQL refuses the rest of the transaction
  // and answers COMMIT by rolling back. Either way the caller must not be told it was kept
  // when a statement of it was refused: here the error reaches the caller first.
  insert(1, "a", 0);
  {
    Transaction tx(*db_);
    insert(2, "b", 0);
    EXPECT_THROW(insert(1, "again", 0), ConstraintError);
    if (db_->postgres()) {
      EXPECT_TRUE(db_->transaction_failed());
      EXPECT_THROW(tx.commit(), DbError);
    } else {
      tx.commit();
    }
  }
  // On PostgreSQL the rollback drops row 2 too, leaving only the row inserted before; SQLite kept
  // both.
  EXPECT_EQ(count(*db_), db_->postgres() ? 1 : 2);
  EXPECT_FALSE(db_->in_transaction());
}

TEST_F(BothEngines, AStatementInUseIsNotDisturbedByTheSameTextInside) {
  for (std::int64_t id = 1; id <= 3; ++id) insert(id, "n" + std::to_string(id), 0);
  const char* sql = "SELECT id FROM probe WHERE id >= ?1 ORDER BY id";
  auto outer = db_->prepare(sql);
  outer.args(std::int64_t{1});
  std::string seen;
  while (outer.step()) {
    // The inner statement must be separate from the outer one still being read, even though the
    // text is the same.
    auto inner = db_->prepare(sql);  // the same text while the first is being read
    inner.args(outer.i64(0));
    std::int64_t rows = 0;
    while (inner.step()) ++rows;
    seen += std::to_string(outer.i64(0)) + ":" + std::to_string(rows) + " ";
  }
  // Each id counts the rows at or above it: 3, 2, 1.
  EXPECT_EQ(seen, "1:3 2:2 3:1 ");
  // And the kept statement runs again with new arguments.
  outer.args(std::int64_t{3});
  ASSERT_TRUE(outer.step());
  EXPECT_EQ(outer.i64(0), 3);
}

TEST_F(BothEngines, ChangesCountsTheRowsOfTheLastWrite) {
  for (std::int64_t id = 1; id <= 5; ++id) insert(id, "x", static_cast<double>(id));
  // Amounts 3, 4 and 5 exceed 2.5, so three rows change.
  db_->prepare("UPDATE probe SET name = 'y' WHERE amount > ?1").args(2.5).run();
  EXPECT_EQ(db_->changes(), 3);
  db_->prepare("DELETE FROM probe WHERE id = ?1").args(std::int64_t{42}).run();
  // A delete that matches nothing reports zero, not the previous write's count.
  EXPECT_EQ(db_->changes(), 0);
}

TEST_F(BothEngines, ASnapshotSeesAWriteCommittedMeanwhileInAllOfItsReadsOrInNone) {
  insert(1, "a", 0);
  auto other = open();
  {
    ReadSnapshot snapshot(*db_);
    EXPECT_EQ(count(*db_), 1);
    // A second connection commits a row while the snapshot is open.
    other->prepare("INSERT INTO probe (id, name) VALUES (2, 'b')").run();
    EXPECT_EQ(count(*db_), 1);
  }
  // Once the snapshot ends, reads see the new row.
  EXPECT_EQ(count(*db_), 2);
}

TEST(PostgresStatementText, PlaceholdersBecomeNumberedOnesOutsideQuotesAndComments) {
  struct Case {
    const char* sqlite;
    const char* postgres;
    int params;
  };
  // ?N becomes $N, and params is the highest number used (12 here, though only two appear). A bare
  // ? takes the next number after the highest so far, so $3 follows ?2. Text in quotes and after
  // -- is left alone. LIKE becomes ILIKE only as a keyword. IMMEDIATE and NOT INDEXED are dropped.
  // In an upsert's SET, a bare column read on the right is qualified with the table, while the
  // WHERE after it stays as is.
  const Case cases[] = {
      {"SELECT a FROM t WHERE b = ?1 AND c = ?12", "SELECT a FROM t WHERE b = $1 AND c = $12", 12},
      {"SELECT '?1', \"?2\" FROM t WHERE x = ?", "SELECT '?1', \"?2\" FROM t WHERE x = $1", 1},
      {"SELECT 'it''s ?3' WHERE y = ?2 -- ?7\n AND z = ?", "SELECT 'it''s ?3' WHERE y = $2 -- ?7\n AND z = $3", 3},
      {"SELECT x FROM t WHERE name LIKE ?1 AND likes = 1 AND y NOT like 'LIKE'",
       "SELECT x FROM t WHERE name ILIKE $1 AND likes = 1 AND y NOT ILIKE 'LIKE'", 1},
      {"BEGIN IMMEDIATE", "BEGIN", 0},
      {"SELECT rowid FROM debts NOT INDEXED WHERE x = ?1", "SELECT rowid FROM debts WHERE x = $1", 1},
      {"INSERT INTO totals (k, n, m) VALUES (?1, ?2, ?3) ON CONFLICT (k) DO UPDATE SET n = n + excluded.n, "
       "m = excluded.m, k2 = totals.k2 WHERE n > 0",
       "INSERT INTO totals (k, n, m) VALUES ($1, $2, $3) ON CONFLICT (k) DO UPDATE SET n = totals.n + excluded.n, "
       "m = excluded.m, k2 = totals.k2 WHERE n > 0",
       3},
  };
  for (const auto& c : cases) {
    auto r = kudiro::storage::pg::render_statement(c.sqlite);
    EXPECT_EQ(r.sql, c.postgres) << c.sqlite;
    EXPECT_EQ(r.params, c.params) << c.sqlite;
  }
}

}  // namespace
