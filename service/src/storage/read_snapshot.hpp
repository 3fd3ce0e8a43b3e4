#pragma once
#include "storage/database.hpp"

namespace kudiro::storage {

// One view of the database for several reads: a write committed by another connection
// between them is seen by all of them or by none. Inside a transaction, that transaction
// already is such a view.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(Database& db);
  ~ReadSnapshot();
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

 private:
  Database& db_;
  bool began_ = false;
};

}  // namespace kudiro::storage
