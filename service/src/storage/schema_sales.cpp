#include "storage/schema.hpp"

namespace kudiro::storage {

// Customers and sales tables: versions 200–299.
std::vector<Migration> sales_migrations() { return {}; }

}  // namespace kudiro::storage
