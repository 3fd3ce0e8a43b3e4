#include "storage/read_snapshot.hpp"

namespace kudiro::storage {

ReadSnapshot::ReadSnapshot(Database& db) : db_(db) {
  if (db_.in_transaction()) return;
  // PostgreSQL's default (READ COMMITTED) takes a new view for each statement.
  db_.prepare(db_.postgres() ? "BEGIN ISOLATION LEVEL REPEATABLE READ" : "BEGIN").run();
  began_ = true;
}

ReadSnapshot::~ReadSnapshot() {
  // Only reads ran: rolling back loses nothing.
  if (!began_ || !db_.in_transaction()) return;
  try {
    db_.prepare("ROLLBACK").run();
  } catch (...) {
  }
}

}  // namespace kudiro::storage
