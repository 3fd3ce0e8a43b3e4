#include "storage/schema.hpp"

namespace kudiro::storage {

// Expenses and the history of debts: versions 300–349.
// The running totals of expenses (per Lagos day and branch, per category and
// branch) move in the same transaction as every expense write, so reports read
// days and categories rather than every expense ever recorded. debt_entries keeps each repayment and
// addition of a debt (the debt row itself holds only the running figures).
std::vector<Migration> finance_migrations() {
  return {
      {300, "expenses, their daily totals, debt entries", R"SQL(
CREATE TABLE expenses (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL,
  title TEXT NOT NULL,
  amount REAL NOT NULL CHECK (amount > 0),
  category TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  expense_date TEXT NOT NULL,
  created_by TEXT,
  created_by_name TEXT NOT NULL DEFAULT '',
  search_text TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX expenses_by_date ON expenses (business_id, expense_date, created_at);
CREATE INDEX expenses_by_category ON expenses (business_id, category, expense_date, created_at);
CREATE INDEX expenses_by_branch ON expenses (business_id, branch_id, expense_date, created_at);

CREATE TABLE expenses_daily (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  business_date TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  category TEXT NOT NULL,
  expense_count INTEGER NOT NULL,
  amount REAL NOT NULL,
  PRIMARY KEY (business_id, business_date, branch_id, category)
) WITHOUT ROWID;

CREATE TABLE debt_entries (
  id TEXT PRIMARY KEY,
  debt_id TEXT NOT NULL REFERENCES debts(id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('REPAYMENT', 'ADDITION')),
  amount REAL NOT NULL,
  entry_date TEXT NOT NULL,
  note TEXT NOT NULL DEFAULT '',
  recorded_by TEXT,
  recorded_by_name TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL
);
CREATE INDEX debt_entries_by_debt ON debt_entries (debt_id, created_at);
)SQL"},
      // Lists end their order with the id so two records of one instant keep their places; the
      // indexes carry it too, or every page would sort all of a business's rows.
      {301, "expense and debt list indexes ending with the id", R"SQL(
DROP INDEX expenses_by_date;
DROP INDEX expenses_by_category;
DROP INDEX expenses_by_branch;
CREATE INDEX expenses_by_date ON expenses (business_id, expense_date, created_at, id);
CREATE INDEX expenses_by_category ON expenses (business_id, category, expense_date, created_at, id);
CREATE INDEX expenses_by_branch ON expenses (business_id, branch_id, expense_date, created_at, id);
CREATE INDEX debts_by_time ON debts (business_id, created_at, id);
CREATE INDEX debts_by_type_time ON debts (business_id, type, created_at, id);
CREATE INDEX debts_by_status_time ON debts (business_id, type, status, created_at, id);
)SQL"},
      // Searching a list by words: trigram indexes find the few candidate rows, which the
      // list's own LIKE then confirms, so a search means exactly what it did by scanning.
      // list_versions moves with every write to expenses or debts, so a search remembered
      // under an older number is known to be out of date (list_copy.cpp). debt_counts
      // holds the unsearched list's totals by type and status, as expenses_daily does for
      // expenses, so a page never counts every debt.
      {302, "expense and debt search indexes, list versions, debt counts", R"SQL(
CREATE VIRTUAL TABLE expense_search USING fts5 (
  search_text, content = 'expenses', tokenize = 'trigram'
);
INSERT INTO expense_search (expense_search) VALUES ('rebuild');
CREATE TRIGGER expense_search_insert AFTER INSERT ON expenses BEGIN
  INSERT INTO expense_search (rowid, search_text) VALUES (new.rowid, new.search_text);
END;
CREATE TRIGGER expense_search_delete AFTER DELETE ON expenses BEGIN
  INSERT INTO expense_search (expense_search, rowid, search_text) VALUES ('delete', old.rowid, old.search_text);
END;
CREATE TRIGGER expense_search_update AFTER UPDATE OF search_text ON expenses BEGIN
  INSERT INTO expense_search (expense_search, rowid, search_text) VALUES ('delete', old.rowid, old.search_text);
  INSERT INTO expense_search (rowid, search_text) VALUES (new.rowid, new.search_text);
END;

CREATE VIRTUAL TABLE debt_search USING fts5 (
  party_name, party_phone, content = 'debts', tokenize = 'trigram'
);
INSERT INTO debt_search (debt_search) VALUES ('rebuild');
CREATE TRIGGER debt_search_insert AFTER INSERT ON debts BEGIN
  INSERT INTO debt_search (rowid, party_name, party_phone) VALUES (new.rowid, new.party_name, new.party_phone);
END;
CREATE TRIGGER debt_search_delete AFTER DELETE ON debts BEGIN
  INSERT INTO debt_search (debt_search, rowid, party_name, party_phone)
  VALUES ('delete', old.rowid, old.party_name, old.party_phone);
END;
CREATE TRIGGER debt_search_update AFTER UPDATE OF party_name, party_phone ON debts BEGIN
  INSERT INTO debt_search (debt_search, rowid, party_name, party_phone)
  VALUES ('delete', old.rowid, old.party_name, old.party_phone);
  INSERT INTO debt_search (rowid, party_name, party_phone) VALUES (new.rowid, new.party_name, new.party_phone);
END;

CREATE TABLE list_versions (
  business_id TEXT NOT NULL,
  list TEXT NOT NULL,
  version INTEGER NOT NULL,
  PRIMARY KEY (business_id, list)
) WITHOUT ROWID;
CREATE TRIGGER expenses_version_insert AFTER INSERT ON expenses BEGIN
  INSERT INTO list_versions (business_id, list, version) VALUES (new.business_id, 'expenses', 1)
  ON CONFLICT (business_id, list) DO UPDATE SET version = list_versions.version + 1;
END;
CREATE TRIGGER expenses_version_update AFTER UPDATE ON expenses BEGIN
  INSERT INTO list_versions (business_id, list, version) VALUES (new.business_id, 'expenses', 1)
  ON CONFLICT (business_id, list) DO UPDATE SET version = list_versions.version + 1;
END;
CREATE TRIGGER expenses_version_delete AFTER DELETE ON expenses BEGIN
  INSERT INTO list_versions (business_id, list, version) VALUES (old.business_id, 'expenses', 1)
  ON CONFLICT (business_id, list) DO UPDATE SET version = list_versions.version + 1;
END;
CREATE TRIGGER debts_version_insert AFTER INSERT ON debts BEGIN
  INSERT INTO list_versions (business_id, list, version) VALUES (new.business_id, 'debts', 1)
  ON CONFLICT (business_id, list) DO UPDATE SET version = list_versions.version + 1;
END;
CREATE TRIGGER debts_version_update AFTER UPDATE ON debts BEGIN
  INSERT INTO list_versions (business_id, list, version) VALUES (new.business_id, 'debts', 1)
  ON CONFLICT (business_id, list) DO UPDATE SET version = list_versions.version + 1;
END;
CREATE TRIGGER debts_version_delete AFTER DELETE ON debts BEGIN
  INSERT INTO list_versions (business_id, list, version) VALUES (old.business_id, 'debts', 1)
  ON CONFLICT (business_id, list) DO UPDATE SET version = list_versions.version + 1;
END;

CREATE TABLE debt_counts (
  business_id TEXT NOT NULL,
  type TEXT NOT NULL,
  status TEXT NOT NULL,
  debt_count INTEGER NOT NULL,
  PRIMARY KEY (business_id, type, status)
) WITHOUT ROWID;
INSERT INTO debt_counts (business_id, type, status, debt_count)
SELECT business_id, type, status, COUNT(*) FROM debts GROUP BY business_id, type, status;
CREATE TRIGGER debt_counts_insert AFTER INSERT ON debts BEGIN
  INSERT INTO debt_counts (business_id, type, status, debt_count) VALUES (new.business_id, new.type, new.status, 1)
  ON CONFLICT (business_id, type, status) DO UPDATE SET debt_count = debt_counts.debt_count + 1;
END;
CREATE TRIGGER debt_counts_delete AFTER DELETE ON debts BEGIN
  UPDATE debt_counts SET debt_count = debt_count - 1
  WHERE business_id = old.business_id AND type = old.type AND status = old.status;
END;
CREATE TRIGGER debt_counts_update AFTER UPDATE OF business_id, type, status ON debts BEGIN
  UPDATE debt_counts SET debt_count = debt_count - 1
  WHERE business_id = old.business_id AND type = old.type AND status = old.status;
  INSERT INTO debt_counts (business_id, type, status, debt_count) VALUES (new.business_id, new.type, new.status, 1)
  ON CONFLICT (business_id, type, status) DO UPDATE SET debt_count = debt_counts.debt_count + 1;
END;
)SQL"},
      // The running totals split two ways instead of by day and category at once: the monthly
      // report wants every day (one row a day and branch) and every category of all time (one
      // row a category and branch), and the list's total is a sum over the categories. The
      // split by both held a row per day and category, several times as many.
      {303, "expense totals by day and by category", R"SQL(
CREATE TABLE expense_day_totals (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  business_date TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  expense_count INTEGER NOT NULL,
  amount REAL NOT NULL,
  PRIMARY KEY (business_id, business_date, branch_id)
) WITHOUT ROWID;
CREATE TABLE expense_category_totals (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  category TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  expense_count INTEGER NOT NULL,
  amount REAL NOT NULL,
  PRIMARY KEY (business_id, category, branch_id)
) WITHOUT ROWID;
INSERT INTO expense_day_totals (business_id, business_date, branch_id, expense_count, amount)
SELECT business_id, business_date, branch_id, SUM(expense_count), SUM(amount) FROM expenses_daily
GROUP BY business_id, business_date, branch_id;
INSERT INTO expense_category_totals (business_id, category, branch_id, expense_count, amount)
SELECT business_id, category, branch_id, SUM(expense_count), SUM(amount) FROM expenses_daily
GROUP BY business_id, category, branch_id;
DROP TABLE expenses_daily;
)SQL"},
      // Every write to expenses or debts logs the row it touched under the list's next number,
      // so a copy of the list kept in memory (list_copy.cpp) reads again only the rows written
      // since its own number, not the whole list. The last 1,000 changes of a list are kept; a
      // copy further behind reads the list whole. Writes log through the view so that the
      // number, the log and its trimming are one piece for every table. The copies do what the
      // trigram indexes did for searches, so the indexes and their triggers go.
      {304, "a log of the rows each write to expenses and debts touched", R"SQL(
CREATE TABLE list_changes (
  business_id TEXT NOT NULL,
  list TEXT NOT NULL,
  version INTEGER NOT NULL,
  row_number INTEGER NOT NULL,
  PRIMARY KEY (business_id, list, version)
) WITHOUT ROWID;
CREATE VIEW list_writes AS SELECT business_id, list, row_number FROM list_changes;
CREATE TRIGGER list_writes_logged INSTEAD OF INSERT ON list_writes BEGIN
  INSERT INTO list_versions (business_id, list, version) VALUES (new.business_id, new.list, 1)
  ON CONFLICT (business_id, list) DO UPDATE SET version = list_versions.version + 1;
  INSERT INTO list_changes (business_id, list, version, row_number)
  SELECT business_id, list, version, new.row_number FROM list_versions
  WHERE business_id = new.business_id AND list = new.list;
  DELETE FROM list_changes WHERE business_id = new.business_id AND list = new.list AND version <= (
    SELECT version - 1000 FROM list_versions WHERE business_id = new.business_id AND list = new.list);
END;

DROP TRIGGER expenses_version_insert;
DROP TRIGGER expenses_version_update;
DROP TRIGGER expenses_version_delete;
DROP TRIGGER debts_version_insert;
DROP TRIGGER debts_version_update;
DROP TRIGGER debts_version_delete;
CREATE TRIGGER expenses_written_insert AFTER INSERT ON expenses BEGIN
  INSERT INTO list_writes (business_id, list, row_number) VALUES (new.business_id, 'expenses', new.rowid);
END;
CREATE TRIGGER expenses_written_update AFTER UPDATE ON expenses BEGIN
  INSERT INTO list_writes (business_id, list, row_number) VALUES (old.business_id, 'expenses', old.rowid);
  INSERT INTO list_writes (business_id, list, row_number) SELECT new.business_id, 'expenses', new.rowid
  WHERE new.business_id <> old.business_id OR new.rowid <> old.rowid;
END;
CREATE TRIGGER expenses_written_delete AFTER DELETE ON expenses BEGIN
  INSERT INTO list_writes (business_id, list, row_number) VALUES (old.business_id, 'expenses', old.rowid);
END;
CREATE TRIGGER debts_written_insert AFTER INSERT ON debts BEGIN
  INSERT INTO list_writes (business_id, list, row_number) VALUES (new.business_id, 'debts', new.rowid);
END;
CREATE TRIGGER debts_written_update AFTER UPDATE ON debts BEGIN
  INSERT INTO list_writes (business_id, list, row_number) VALUES (old.business_id, 'debts', old.rowid);
  INSERT INTO list_writes (business_id, list, row_number) SELECT new.business_id, 'debts', new.rowid
  WHERE new.business_id <> old.business_id OR new.rowid <> old.rowid;
END;
CREATE TRIGGER debts_written_delete AFTER DELETE ON debts BEGIN
  INSERT INTO list_writes (business_id, list, row_number) VALUES (old.business_id, 'debts', old.rowid);
END;

DROP TRIGGER expense_search_insert;
DROP TRIGGER expense_search_delete;
DROP TRIGGER expense_search_update;
DROP TABLE expense_search;
DROP TRIGGER debt_search_insert;
DROP TRIGGER debt_search_delete;
DROP TRIGGER debt_search_update;
DROP TABLE debt_search;
)SQL"},
      // A business removed takes its lists' numbers and log with it: the removal of its expenses
      // and debts would otherwise log them under a business that is gone.
      {305, "lists' numbers and log kept only while their business stands", R"SQL(
DROP TRIGGER list_writes_logged;
CREATE TRIGGER list_writes_logged INSTEAD OF INSERT ON list_writes
WHEN EXISTS (SELECT 1 FROM businesses WHERE id = new.business_id)
BEGIN
  INSERT INTO list_versions (business_id, list, version) VALUES (new.business_id, new.list, 1)
  ON CONFLICT (business_id, list) DO UPDATE SET version = list_versions.version + 1;
  INSERT INTO list_changes (business_id, list, version, row_number)
  SELECT business_id, list, version, new.row_number FROM list_versions
  WHERE business_id = new.business_id AND list = new.list;
  DELETE FROM list_changes WHERE business_id = new.business_id AND list = new.list AND version <= (
    SELECT version - 1000 FROM list_versions WHERE business_id = new.business_id AND list = new.list);
END;
CREATE TRIGGER lists_removed_with_business AFTER DELETE ON businesses BEGIN
  DELETE FROM list_changes WHERE business_id = old.id;
  DELETE FROM list_versions WHERE business_id = old.id;
END;
DELETE FROM list_changes WHERE business_id NOT IN (SELECT id FROM businesses);
DELETE FROM list_versions WHERE business_id NOT IN (SELECT id FROM businesses);
)SQL"},
  };
}

}  // namespace kudiro::storage
