#include "storage/schema.hpp"

namespace kudiro::storage {

// Inventory and stock tables: versions 100–199.
std::vector<Migration> stock_migrations() { return {}; }

}  // namespace kudiro::storage
