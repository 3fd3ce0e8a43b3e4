#include "storage/schema.hpp"

namespace kudiro::storage {

// Tailoring houses: their own stock (sold by its own unit, a yard of fabric or
// a cap), orders moving through the workshop and clients' body measurements:
// versions 400–499. Tailoring sales are ordinary rows of the sales register.
// Measurement values are rows with their position, so a record reads back in
// the order the tailor took it.
std::vector<Migration> fashion_migrations() {
  return {
      {400, "tailoring stock, orders and measurements", R"SQL(
CREATE TABLE fashion_items (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  category TEXT NOT NULL CHECK (category IN ('fabric', 'ready-wear', 'caps', 'shoes', 'perfumes', 'accessories',
                                             'materials', 'other')),
  unit TEXT NOT NULL,
  quantity REAL NOT NULL DEFAULT 0,
  buying_price REAL NOT NULL DEFAULT 0,
  selling_price REAL NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'inactive')),
  sku TEXT,
  barcode TEXT,
  description TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  UNIQUE (business_id, sku),
  UNIQUE (business_id, barcode)
);
CREATE INDEX fashion_items_by_name ON fashion_items (business_id, name);

CREATE TABLE fashion_order_counters (
  business_id TEXT PRIMARY KEY REFERENCES businesses(id) ON DELETE CASCADE,
  last_number INTEGER NOT NULL
);

CREATE TABLE fashion_orders (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  order_number INTEGER NOT NULL,
  customer_id TEXT REFERENCES customers(id) ON DELETE SET NULL,
  customer_name TEXT NOT NULL DEFAULT '',
  total_amount REAL NOT NULL DEFAULT 0,
  status TEXT NOT NULL CHECK (status IN ('order_received', 'measurement_taken', 'cutting', 'sewing', 'finishing',
                                         'ready_for_pickup', 'delivered')),
  description TEXT NOT NULL DEFAULT '',
  due_date TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  UNIQUE (business_id, order_number)
);
CREATE INDEX fashion_orders_by_time ON fashion_orders (business_id, created_at);
CREATE INDEX fashion_orders_by_status ON fashion_orders (business_id, status, created_at);

CREATE TABLE fashion_measurements (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  customer_id TEXT NOT NULL REFERENCES customers(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL
);
CREATE INDEX fashion_measurements_by_customer ON fashion_measurements (business_id, customer_id, created_at);

CREATE TABLE fashion_measurement_values (
  measurement_id TEXT NOT NULL REFERENCES fashion_measurements(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  name TEXT NOT NULL,
  value REAL NOT NULL,
  PRIMARY KEY (measurement_id, position)
);
)SQL"},
      // The board lists newest first with the order number breaking ties: with it in the
      // index a list, or a page of one, is read in order without sorting every order.
      {401, "tailoring orders indexed in list order", R"SQL(
DROP INDEX fashion_orders_by_time;
DROP INDEX fashion_orders_by_status;
CREATE INDEX fashion_orders_in_list_order ON fashion_orders (business_id, created_at, order_number);
CREATE INDEX fashion_orders_by_stage_in_list_order ON fashion_orders (business_id, status, created_at, order_number);
)SQL"},
  };
}

}  // namespace kudiro::storage
