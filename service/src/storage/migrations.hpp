#pragma once
#include <vector>

#include "storage/database.hpp"
#include "storage/schema.hpp"

namespace kudiro::storage {

// Every module's migrations, ordered by version.
std::vector<Migration> all_migrations();

// Brings the database to the newest version; each version runs in its own transaction so a
// failed start leaves the file at the last complete version. Returns the versions applied.
std::vector<int> apply_migrations(Database& db);

int schema_version(Database& db);

}  // namespace kudiro::storage
