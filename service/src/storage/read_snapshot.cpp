#include "storage/read_snapshot.hpp"

namespace kudiro::storage {

ReadSnapshot::ReadSnapshot(Database& db) : db_(db) {
  if (!sqlite3_get_autocommit(db_.handle())) return;
  db_.prepare("BEGIN").run();
  began_ = true;
}

ReadSnapshot::~ReadSnapshot() {
  // Only reads ran: rolling back loses nothing.
  if (!began_ || sqlite3_get_autocommit(db_.handle())) return;
  try {
    db_.prepare("ROLLBACK").run();
  } catch (...) {
  }
}

}  // namespace kudiro::storage
