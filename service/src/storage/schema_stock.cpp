/*
 * Returns the inventory migrations, versions 100 to 103, each a version number, a label and a SQL
 * script. Version 100 creates categories, items, a trigram full-text index over item name, barcode
 * and batch number, and the stock adjustment log. Version 101 rebuilds the list indexes so that
 * they carry id, and adds a per-business generation counter. Version 102 widens the name index
 * again. Version 103 adds per-day expiry counts, filled from existing items, and rebuilds the
 * expiry index. Later scripts drop indexes by the names earlier ones gave them, so each script
 * assumes the ones before it have run.
 */
#include "storage/schema.hpp"

namespace kudiro::storage {

// Inventory and stock tables: versions 100–199.
std::vector<Migration> stock_migrations() {
  // The search index takes its content from inventory_items, so its triggers must hand the
  // 'delete' command exactly the values that were indexed; that is why both inserts and deletes
  // use COALESCE(barcode, ''). Each generation trigger starts a business at a random value from 1
  // to 10^12 and then adds 1 per change. An update that keeps the business_id writes the same row
  // twice, adding 2. The moved trigger fires even when a listed column keeps its value, and then
  // takes 1 off and adds 1 back. When a row's count falls to 0 it is deleted. For example, two
  // items without a branch on one day make a row under '' with items 2, and deleting both removes
  // that row.
  return {
      {100, "categories, items, adjustment log and item search", R"SQL(
CREATE TABLE business_categories (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX business_categories_by_name ON business_categories (business_id, name COLLATE NOCASE);

-- seq is the stable row number the search index points at; id is what the API shows.
CREATE TABLE inventory_items (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id TEXT REFERENCES branches(id) ON DELETE SET NULL,
  category_id TEXT REFERENCES business_categories(id) ON DELETE SET NULL,
  name TEXT NOT NULL,
  size TEXT NOT NULL DEFAULT '',
  barcode TEXT,
  barcode_source TEXT CHECK (barcode_source IN ('MANUFACTURER', 'KUDIRO_GENERATED')),
  total_quantity REAL NOT NULL DEFAULT 0,
  quantity_in_carton REAL NOT NULL DEFAULT 0,
  items_per_carton REAL NOT NULL DEFAULT 1,
  buying_price_per_carton REAL NOT NULL DEFAULT 0,
  selling_price_per_carton REAL NOT NULL DEFAULT 0,
  quantity_in_roll REAL NOT NULL DEFAULT 0,
  items_per_roll REAL NOT NULL DEFAULT 1,
  buying_price_per_roll REAL NOT NULL DEFAULT 0,
  selling_price_per_roll REAL NOT NULL DEFAULT 0,
  quantity_in_pack REAL NOT NULL DEFAULT 0,
  items_per_pack REAL NOT NULL DEFAULT 1,
  buying_price_per_pack REAL NOT NULL DEFAULT 0,
  selling_price_per_pack REAL NOT NULL DEFAULT 0,
  items_per_box REAL NOT NULL DEFAULT 1,
  buying_price_per_box REAL NOT NULL DEFAULT 0,
  selling_price_per_box REAL NOT NULL DEFAULT 0,
  quantity_in_piece REAL NOT NULL DEFAULT 0,
  buying_price_per_piece REAL NOT NULL DEFAULT 0,
  selling_price_per_piece REAL NOT NULL DEFAULT 0,
  expiry_date TEXT,
  batch_number TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
-- A barcode names one item of a business, whoever made it.
CREATE UNIQUE INDEX inventory_items_by_barcode ON inventory_items (business_id, barcode)
  WHERE barcode IS NOT NULL;
CREATE INDEX inventory_items_by_name ON inventory_items (business_id, name COLLATE NOCASE);
CREATE INDEX inventory_items_by_branch ON inventory_items (business_id, branch_id, name COLLATE NOCASE);
CREATE INDEX inventory_items_by_category ON inventory_items (business_id, category_id, name COLLATE NOCASE);
CREATE INDEX inventory_items_by_expiry ON inventory_items (business_id, expiry_date)
  WHERE expiry_date IS NOT NULL;

-- Substring search over name, barcode and batch number: trigrams find "ilk" in "Peak Milk"
-- without reading every row.
CREATE VIRTUAL TABLE inventory_search USING fts5 (
  name, barcode, batch_number,
  content = 'inventory_items', content_rowid = 'seq', tokenize = 'trigram'
);
CREATE TRIGGER inventory_search_insert AFTER INSERT ON inventory_items BEGIN
  INSERT INTO inventory_search (rowid, name, barcode, batch_number)
  VALUES (new.seq, new.name, COALESCE(new.barcode, ''), new.batch_number);
END;
CREATE TRIGGER inventory_search_delete AFTER DELETE ON inventory_items BEGIN
  INSERT INTO inventory_search (inventory_search, rowid, name, barcode, batch_number)
  VALUES ('delete', old.seq, old.name, COALESCE(old.barcode, ''), old.batch_number);
END;
CREATE TRIGGER inventory_search_update AFTER UPDATE OF name, barcode, batch_number ON inventory_items
BEGIN
  INSERT INTO inventory_search (inventory_search, rowid, name, barcode, batch_number)
  VALUES ('delete', old.seq, old.name, COALESCE(old.barcode, ''), old.batch_number);
  INSERT INTO inventory_search (rowid, name, barcode, batch_number)
  VALUES (new.seq, new.name, COALESCE(new.barcode, ''), new.batch_number);
END;

CREATE TABLE stock_adjustments (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  item_id TEXT NOT NULL REFERENCES inventory_items(id) ON DELETE CASCADE,
  adjustment_type TEXT NOT NULL CHECK (adjustment_type IN ('increase', 'decrease', 'reset')),
  quantity REAL NOT NULL,
  previous_quantity REAL NOT NULL,
  updated_quantity REAL NOT NULL,
  reason TEXT NOT NULL,
  notes TEXT,
  user_id TEXT,
  user_name TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX stock_adjustments_by_item ON stock_adjustments (item_id, created_at);
)SQL"},
      {101, "item pages read in list order, and a per-business item generation", R"SQL(
-- The list sorts by name and then id: with id in the index a page is read in order and the walk
-- stops at the page's end instead of sorting every match. The name index also carries barcode and
-- batch number so short searches are checked without reading the rows.
DROP INDEX inventory_items_by_name;
DROP INDEX inventory_items_by_branch;
DROP INDEX inventory_items_by_category;
CREATE INDEX inventory_items_by_name
  ON inventory_items (business_id, name COLLATE NOCASE, id, barcode, batch_number);
CREATE INDEX inventory_items_by_branch ON inventory_items (business_id, branch_id, name COLLATE NOCASE, id);
CREATE INDEX inventory_items_by_category ON inventory_items (business_id, category_id, name COLLATE NOCASE, id);

-- Bumped whenever an item appears, goes or changes a field a list filters on; cached list totals
-- are only trusted while it stands still. Stock counts and prices do not move it. It starts at a
-- random number so that two databases holding the same business never share a generation.
CREATE TABLE inventory_generations (
  business_id TEXT PRIMARY KEY,
  generation INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TRIGGER inventory_generation_insert AFTER INSERT ON inventory_items BEGIN
  INSERT INTO inventory_generations (business_id, generation) VALUES (new.business_id, abs(random() % 1000000000000) + 1)
    ON CONFLICT (business_id) DO UPDATE SET generation = generation + 1;
END;
CREATE TRIGGER inventory_generation_delete AFTER DELETE ON inventory_items BEGIN
  INSERT INTO inventory_generations (business_id, generation) VALUES (old.business_id, abs(random() % 1000000000000) + 1)
    ON CONFLICT (business_id) DO UPDATE SET generation = generation + 1;
END;
CREATE TRIGGER inventory_generation_update AFTER UPDATE OF business_id, branch_id, category_id, name,
  barcode, barcode_source, expiry_date, batch_number ON inventory_items BEGIN
  INSERT INTO inventory_generations (business_id, generation) VALUES (old.business_id, abs(random() % 1000000000000) + 1)
    ON CONFLICT (business_id) DO UPDATE SET generation = generation + 1;
  INSERT INTO inventory_generations (business_id, generation) VALUES (new.business_id, abs(random() % 1000000000000) + 1)
    ON CONFLICT (business_id) DO UPDATE SET generation = generation + 1;
END;
)SQL"},
      {102, "the name index carries branch and category", R"SQL(
-- Searches order their matches from a copy of the business's items in list order, read along
-- this index; with branch and category in it that read never touches the rows.
DROP INDEX inventory_items_by_name;
CREATE INDEX inventory_items_by_name
  ON inventory_items (business_id, name COLLATE NOCASE, id, barcode, batch_number, branch_id, category_id);
)SQL"},
      {103, "dated items counted per expiry day, and the expiry list read in its order", R"SQL(
-- The expiry cards count the dated items of a business (or branch) per window from today. Kept
-- per expiry day and branch by triggers, they are a few hundred rows to add up however many items
-- there are. Items without a branch count under ''.
CREATE TABLE expiry_day_counts (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  expiry_date TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  items INTEGER NOT NULL,
  PRIMARY KEY (business_id, expiry_date, branch_id)
) WITHOUT ROWID;

INSERT INTO expiry_day_counts (business_id, expiry_date, branch_id, items)
SELECT business_id, expiry_date, COALESCE(branch_id, ''), COUNT(*) FROM inventory_items
WHERE expiry_date IS NOT NULL
GROUP BY business_id, expiry_date, COALESCE(branch_id, '');

CREATE TRIGGER expiry_day_counts_item_added AFTER INSERT ON inventory_items
WHEN new.expiry_date IS NOT NULL BEGIN
  INSERT INTO expiry_day_counts (business_id, expiry_date, branch_id, items)
  VALUES (new.business_id, new.expiry_date, COALESCE(new.branch_id, ''), 1)
  ON CONFLICT (business_id, expiry_date, branch_id) DO UPDATE SET items = items + 1;
END;

CREATE TRIGGER expiry_day_counts_item_removed AFTER DELETE ON inventory_items
WHEN old.expiry_date IS NOT NULL BEGIN
  UPDATE expiry_day_counts SET items = items - 1
  WHERE business_id = old.business_id AND expiry_date = old.expiry_date AND branch_id = COALESCE(old.branch_id, '');
  DELETE FROM expiry_day_counts
  WHERE business_id = old.business_id AND expiry_date = old.expiry_date AND branch_id = COALESCE(old.branch_id, '')
    AND items = 0;
END;

CREATE TRIGGER expiry_day_counts_item_moved AFTER UPDATE OF business_id, branch_id, expiry_date ON inventory_items BEGIN
  UPDATE expiry_day_counts SET items = items - 1
  WHERE old.expiry_date IS NOT NULL AND business_id = old.business_id AND expiry_date = old.expiry_date
    AND branch_id = COALESCE(old.branch_id, '');
  DELETE FROM expiry_day_counts
  WHERE old.expiry_date IS NOT NULL AND business_id = old.business_id AND expiry_date = old.expiry_date
    AND branch_id = COALESCE(old.branch_id, '') AND items = 0;
  INSERT INTO expiry_day_counts (business_id, expiry_date, branch_id, items)
  SELECT new.business_id, new.expiry_date, COALESCE(new.branch_id, ''), 1 WHERE new.expiry_date IS NOT NULL
  ON CONFLICT (business_id, expiry_date, branch_id) DO UPDATE SET items = items + 1;
END;

-- The expiry list's order (day, then name, then id): a page is read in order off the index and the
-- walk stops at the page's end instead of sorting every item of the window.
DROP INDEX inventory_items_by_expiry;
CREATE INDEX inventory_items_by_expiry
  ON inventory_items (business_id, expiry_date, name COLLATE NOCASE, id) WHERE expiry_date IS NOT NULL;
)SQL"},
  };
}

}  // namespace kudiro::storage
