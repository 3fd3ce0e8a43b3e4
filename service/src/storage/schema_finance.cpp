#include "storage/schema.hpp"

namespace kudiro::storage {

// Expenses and the history of debts: versions 300–349.
// expenses_daily is a running total per Lagos day, branch and category, kept in
// the same transaction as every expense write, so reports read days rather
// than every expense ever recorded. debt_entries keeps each repayment and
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
  };
}

}  // namespace kudiro::storage
