#pragma once
// What every benchmark seeder shares: the connection set up for one long bulk write, and a clock
// for the line each seeder prints about what it wrote and how long it took.
#include <chrono>
#include <cstdio>

#include "storage/database.hpp"

namespace kudiro::bench {

// A seeded file is thrown away when seeding fails, so waiting for the disk at every commit buys
// nothing; a page cache large enough to hold the indexes keeps their random inserts (ids, names)
// off the disk. Rows still go in through the storage layer, so the kept totals and search indexes
// are filled by the same statements and triggers as in the service.
inline void tune_for_seeding(storage::Database& db) {
  db.exec_script(
      "PRAGMA synchronous=OFF;"
      "PRAGMA cache_size=-1048576;");
}

class SeedClock {
 public:
  double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  }

 private:
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace kudiro::bench
