#include "storage/schema.hpp"

namespace kudiro::storage {

// The documents area: the catalog (versions 500–549). Prices stay REAL in the entry's own
// currency; nothing converts between currencies, so nothing here sums across them.
std::vector<Migration> documents_migrations() {
  return {
      {500, "catalog entries", R"SQL(
CREATE TABLE catalog_items (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  price REAL NOT NULL CHECK (price >= 0),
  type TEXT NOT NULL DEFAULT 'product' CHECK (type IN ('product', 'service')),
  unit TEXT NOT NULL DEFAULT '',
  currency TEXT NOT NULL DEFAULT 'NGN',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX catalog_items_by_business ON catalog_items (business_id, created_at);
)SQL"},
      // A register is read page by page in creation order; without this every page sorted the
      // whole register (bodies included) again, so a pull of n documents cost n²/page.
      {501, "documents in creation order", R"SQL(
CREATE INDEX documents_in_order ON documents (business_id, collection, created_at);
)SQL"},
  };
}

}  // namespace kudiro::storage
