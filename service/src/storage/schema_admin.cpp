/*
 * Rebuilds the audit log so each business's entries are numbered 1, 2, 3, … in log order, and adds
 * search over their actions, in four migrations that must apply in version order. Version 600
 * copies the version 3 table into a numbered one, 601 drops the index and triggers 600 made, and
 * 603 drops the triggers 601 made. The search key from 601 is the business number times 4294967296
 * plus business_seq: business 3's seventh entry is 12884901888 + 7 = 12884901895, so businesses
 * keep separate ranges only while business_seq stays below 4294967296. Version 602 keeps per-shape
 * entry counts, and 603 parks new words in audit_words_waiting instead of the index.
 */
#include "storage/schema.hpp"

namespace kudiro::storage {

// Administration tables: versions 600–649.
std::vector<Migration> admin_migrations() {
  // In 600, ROW_NUMBER breaks ties on equal created_at by the old rowid, and the ORDER BY on the
  // copy makes seq follow that same order, so entries with the same time keep their insertion
  // order. In 602, the ten nested replace calls turn each digit into '#', so 'Recorded sale
  // INV-1000123' has the shape 'Recorded sale INV-#######', whose count rises on insert and falls
  // on delete. In 603, a removed or renumbered entry sends a 'delete' to audit_words only when its
  // key is not waiting, because the contentless index must be given the action it was indexed
  // with. The waiting row is dropped either way.
  return {
      {600, "audit log in business order with an action search", R"SQL(
-- seq is the stable row number the search index points at; it only grows (AUTOINCREMENT), so
-- a row written later always has a larger one. business_seq numbers a business's entries
-- 1, 2, 3, … in log order, so a page is a range of numbers and the total is the last number.
CREATE TABLE audit_entries (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  business_seq INTEGER NOT NULL,
  user_id TEXT,
  user_name TEXT,
  user_email TEXT,
  action TEXT NOT NULL,
  module TEXT NOT NULL,
  branch_id TEXT,
  branch_name TEXT,
  ip_address TEXT,
  created_at TEXT NOT NULL
);
INSERT INTO audit_entries (id, business_id, business_seq, user_id, user_name, user_email, action, module,
                           branch_id, branch_name, ip_address, created_at)
SELECT id, business_id, ROW_NUMBER() OVER (PARTITION BY business_id ORDER BY created_at, rowid), user_id,
       user_name, user_email, action, module, branch_id, branch_name, ip_address, created_at
FROM audit_logs ORDER BY created_at, rowid;
DROP TABLE audit_logs;
ALTER TABLE audit_entries RENAME TO audit_logs;
CREATE UNIQUE INDEX audit_logs_in_order ON audit_logs (business_id, business_seq);

-- Substring search over the action: trigrams find "lete" in "Deleted branch" without reading
-- every entry.
CREATE VIRTUAL TABLE audit_search USING fts5 (
  action,
  content = 'audit_logs', content_rowid = 'seq', tokenize = 'trigram'
);
INSERT INTO audit_search (audit_search) VALUES ('rebuild');
CREATE TRIGGER audit_search_insert AFTER INSERT ON audit_logs BEGIN
  INSERT INTO audit_search (rowid, action) VALUES (new.seq, new.action);
END;
CREATE TRIGGER audit_search_delete AFTER DELETE ON audit_logs BEGIN
  INSERT INTO audit_search (audit_search, rowid, action) VALUES ('delete', old.seq, old.action);
END;
CREATE TRIGGER audit_search_update AFTER UPDATE OF action ON audit_logs BEGIN
  INSERT INTO audit_search (audit_search, rowid, action) VALUES ('delete', old.seq, old.action);
  INSERT INTO audit_search (rowid, action) VALUES (new.seq, new.action);
END;
)SQL"},
      {601, "audit search index keyed by business and entry number", R"SQL(
-- The search index's row number is the business's number times 2^32 plus the entry's
-- business_seq, so a business's matches are one range of the index, read in log order, and
-- each match is its entry number without a look at audit_logs. A business keeps its number
-- for ever: numbers are never reused, and the index of a removed business's entries is
-- emptied by the delete trigger, which needs the number.
CREATE TABLE audit_businesses (
  number INTEGER PRIMARY KEY,
  business_id TEXT NOT NULL UNIQUE
);
INSERT INTO audit_businesses (business_id) SELECT DISTINCT business_id FROM audit_logs ORDER BY business_id;

DROP TRIGGER audit_search_insert;
DROP TRIGGER audit_search_delete;
DROP TRIGGER audit_search_update;
DROP TABLE audit_search;

-- Contentless: the actions are read from audit_logs, the index only gives entry numbers.
CREATE VIRTUAL TABLE audit_words USING fts5 (action, content = '', tokenize = 'trigram');
INSERT INTO audit_words (rowid, action)
SELECT b.number * 4294967296 + a.business_seq, a.action
FROM audit_logs a JOIN audit_businesses b ON b.business_id = a.business_id;

CREATE TRIGGER audit_words_insert AFTER INSERT ON audit_logs BEGIN
  INSERT INTO audit_businesses (business_id) VALUES (new.business_id) ON CONFLICT (business_id) DO NOTHING;
  INSERT INTO audit_words (rowid, action)
  SELECT number * 4294967296 + new.business_seq, new.action FROM audit_businesses
  WHERE business_id = new.business_id;
END;
CREATE TRIGGER audit_words_delete AFTER DELETE ON audit_logs BEGIN
  INSERT INTO audit_words (audit_words, rowid, action)
  SELECT 'delete', number * 4294967296 + old.business_seq, old.action FROM audit_businesses
  WHERE business_id = old.business_id;
END;
CREATE TRIGGER audit_words_update AFTER UPDATE OF business_id, business_seq, action ON audit_logs BEGIN
  INSERT INTO audit_words (audit_words, rowid, action)
  SELECT 'delete', number * 4294967296 + old.business_seq, old.action FROM audit_businesses
  WHERE business_id = old.business_id;
  INSERT INTO audit_businesses (business_id) VALUES (new.business_id) ON CONFLICT (business_id) DO NOTHING;
  INSERT INTO audit_words (rowid, action)
  SELECT number * 4294967296 + new.business_seq, new.action FROM audit_businesses
  WHERE business_id = new.business_id;
END;
)SQL"},
      {602, "kept counts of the audit log's action shapes", R"SQL(
-- An action's shape is the action with every digit written as '#'. A business's entries mostly
-- differ only in their numbers ("Recorded sale INV-1000123"), so it has few shapes, each with a
-- kept count of its entries. A term without digits or '#' is found in an action exactly when it
-- is found in the action's shape, so such a search's exact total is a sum over the few shapes
-- that match instead of a count of every matching entry.
ALTER TABLE audit_logs ADD COLUMN action_shape TEXT GENERATED ALWAYS AS (
  replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(action,
    '0', '#'), '1', '#'), '2', '#'), '3', '#'), '4', '#'), '5', '#'), '6', '#'), '7', '#'), '8', '#'), '9', '#')
) VIRTUAL;

-- A shape whose entries are all gone stays, counting 0: entries are only removed with their
-- business, which takes its shapes with it.
CREATE TABLE audit_shapes (
  id INTEGER PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  shape TEXT NOT NULL,
  entries INTEGER NOT NULL,
  UNIQUE (business_id, shape)
);
-- Matched as the log's own index matches actions (the same trigrams, the same folding of case).
CREATE VIRTUAL TABLE audit_shape_words USING fts5 (
  shape,
  content = 'audit_shapes', content_rowid = 'id', tokenize = 'trigram'
);
CREATE TRIGGER audit_shape_words_insert AFTER INSERT ON audit_shapes BEGIN
  INSERT INTO audit_shape_words (rowid, shape) VALUES (new.id, new.shape);
END;
CREATE TRIGGER audit_shape_words_delete AFTER DELETE ON audit_shapes BEGIN
  INSERT INTO audit_shape_words (audit_shape_words, rowid, shape) VALUES ('delete', old.id, old.shape);
END;

INSERT INTO audit_shapes (business_id, shape, entries)
SELECT business_id, action_shape, COUNT(*) FROM audit_logs GROUP BY business_id, action_shape;

CREATE TRIGGER audit_shapes_insert AFTER INSERT ON audit_logs BEGIN
  INSERT INTO audit_shapes (business_id, shape, entries) VALUES (new.business_id, new.action_shape, 1)
  ON CONFLICT (business_id, shape) DO UPDATE SET entries = audit_shapes.entries + 1;
END;
CREATE TRIGGER audit_shapes_delete AFTER DELETE ON audit_logs BEGIN
  UPDATE audit_shapes SET entries = entries - 1 WHERE business_id = old.business_id AND shape = old.action_shape;
END;
CREATE TRIGGER audit_shapes_update AFTER UPDATE OF business_id, action ON audit_logs BEGIN
  UPDATE audit_shapes SET entries = entries - 1 WHERE business_id = old.business_id AND shape = old.action_shape;
  INSERT INTO audit_shapes (business_id, shape, entries) VALUES (new.business_id, new.action_shape, 1)
  ON CONFLICT (business_id, shape) DO UPDATE SET entries = audit_shapes.entries + 1;
END;
)SQL"},
      {603, "audit search index written once per commit", R"SQL(
-- An entry's words wait in a plain table and move into audit_words when its transaction
-- commits (see commit_steps). The index flushes what it holds at every savepoint, and each sale
-- is a savepoint in the writers' open group, so indexing at once wrote a fresh segment per sale.
-- A key is either waiting or in the index, never both: removing an entry removes it from where
-- it is. Renumbering is rare, so an updated entry goes straight into the index.
CREATE TABLE audit_words_waiting (
  word_row INTEGER PRIMARY KEY,
  action TEXT NOT NULL
);

DROP TRIGGER audit_words_insert;
DROP TRIGGER audit_words_delete;
DROP TRIGGER audit_words_update;

CREATE TRIGGER audit_words_insert AFTER INSERT ON audit_logs BEGIN
  INSERT INTO audit_businesses (business_id) VALUES (new.business_id) ON CONFLICT (business_id) DO NOTHING;
  INSERT INTO audit_words_waiting (word_row, action)
  SELECT number * 4294967296 + new.business_seq, new.action FROM audit_businesses
  WHERE business_id = new.business_id;
END;
CREATE TRIGGER audit_words_delete AFTER DELETE ON audit_logs BEGIN
  INSERT INTO audit_words (audit_words, rowid, action)
  SELECT 'delete', number * 4294967296 + old.business_seq, old.action FROM audit_businesses
  WHERE business_id = old.business_id
    AND NOT EXISTS (SELECT 1 FROM audit_words_waiting WHERE word_row = number * 4294967296 + old.business_seq);
  DELETE FROM audit_words_waiting
  WHERE word_row = (SELECT number * 4294967296 + old.business_seq FROM audit_businesses
                    WHERE business_id = old.business_id);
END;
CREATE TRIGGER audit_words_update AFTER UPDATE OF business_id, business_seq, action ON audit_logs BEGIN
  INSERT INTO audit_words (audit_words, rowid, action)
  SELECT 'delete', number * 4294967296 + old.business_seq, old.action FROM audit_businesses
  WHERE business_id = old.business_id
    AND NOT EXISTS (SELECT 1 FROM audit_words_waiting WHERE word_row = number * 4294967296 + old.business_seq);
  DELETE FROM audit_words_waiting
  WHERE word_row = (SELECT number * 4294967296 + old.business_seq FROM audit_businesses
                    WHERE business_id = old.business_id);
  INSERT INTO audit_businesses (business_id) VALUES (new.business_id) ON CONFLICT (business_id) DO NOTHING;
  INSERT INTO audit_words (rowid, action)
  SELECT number * 4294967296 + new.business_seq, new.action FROM audit_businesses
  WHERE business_id = new.business_id;
END;
)SQL"},
  };
}

}  // namespace kudiro::storage
