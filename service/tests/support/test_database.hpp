#pragma once
// Where a test's service keeps its data. By default the SQLite file in the test's own folder; in
// the PostgreSQL run (KUDIRO_TEST_DATABASE=postgres, with the cluster's address in
// KUDIRO_TEST_POSTGRES_URL, as `./kudiro test` sets them) a database of its own on that cluster,
// copied from one migrated template, so each test starts empty and quickly.
#include <string>

namespace kudiro::test_support {

bool testing_on_postgres();

class TestDatabase {
 public:
  TestDatabase();  // creates the test's database on PostgreSQL; nothing on SQLite
  ~TestDatabase();  // drops it
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;
  // The postgresql:// URL of the test's database; empty on SQLite.
  const std::string& url() const { return url_; }

 private:
  std::string name_, url_;
};

}  // namespace kudiro::test_support
