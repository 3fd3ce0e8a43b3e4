#pragma once
// Writes that every outermost commit carries, run just before its COMMIT with the transaction
// still open, so they are in the same commit or in none.
#include "storage/database.hpp"

namespace kudiro::storage {

void run_commit_steps(Database& db);

}  // namespace kudiro::storage
