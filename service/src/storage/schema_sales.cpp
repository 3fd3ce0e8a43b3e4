/*
 * Builds the sales side of the schema as migrations 200, 202, 203, 260 and 261, each a version
 * number, a description and one SQL script. Version 200 creates the base tables. Versions 202 and
 * 203 add month and quarter rollups of sales_item_daily, which triggers move with every insert,
 * update or delete of a daily row. Version 203 seeds its quarters from sales_item_months, so 202
 * must run first. Versions 260 and 261 record each deleted user of a still-standing business as a
 * former member, and 260 also backfills cashiers named on sales who no longer have a user row.
 */
#include "storage/schema.hpp"

namespace kudiro::storage {

// Customers, sales, their debts and remembered request keys: versions 200–299.
// Sale times are kept as UTC milliseconds with the business day beside them, so
// day filters are index ranges and daily figures need no date arithmetic in SQL.
// sales_daily and sales_item_daily are running totals kept in the same
// transaction as every sale write; the dashboard reads them instead of
// scanning every line ever sold.
std::vector<Migration> sales_migrations() {
  // The totals window has no ORDER BY, so each SUM covers the whole month or quarter, while
  // ROW_NUMBER ordered newest first marks the one row whose name and category are kept. The
  // quarter key is the first five characters (the year and the hyphen), then Q, then (month + 2) /
  // 3 in integer division: month 08 gives 10 / 3 = 3, and month 12 gives 14 / 3 = 4. An update to
  // a daily row takes its old figures out of the old period before adding the new ones, so a day
  // moved to another date lands in the right month and quarter.
  return {
      {200, "customers, sales, sale lines, daily totals, debts, idempotency keys", R"SQL(
CREATE TABLE customers (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  phone TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL DEFAULT '',
  city TEXT NOT NULL DEFAULT '',
  state TEXT NOT NULL DEFAULT '',
  notes TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'ACTIVE' CHECK (status IN ('ACTIVE', 'INACTIVE', 'ARCHIVED')),
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX customers_by_business ON customers (business_id, created_at);
CREATE INDEX customers_by_phone ON customers (business_id, phone);
CREATE INDEX customers_by_email ON customers (business_id, email COLLATE NOCASE);

CREATE TABLE sales_counters (
  business_id TEXT PRIMARY KEY REFERENCES businesses(id) ON DELETE CASCADE,
  last_invoice INTEGER NOT NULL
);

CREATE TABLE sales (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL,
  invoice_no TEXT NOT NULL,
  cashier_id TEXT,
  cashier_name TEXT NOT NULL DEFAULT '',
  customer_id TEXT REFERENCES customers(id),
  customer_name TEXT NOT NULL,
  customer_phone TEXT NOT NULL DEFAULT '',
  customer_email TEXT NOT NULL DEFAULT '',
  customer_type TEXT NOT NULL DEFAULT 'NORMAL',
  payment_method TEXT NOT NULL,
  is_split_payment INTEGER NOT NULL DEFAULT 0,
  split_cash REAL NOT NULL DEFAULT 0,
  split_bank REAL NOT NULL DEFAULT 0,
  subtotal REAL NOT NULL,
  global_discount REAL NOT NULL DEFAULT 0,
  total_amount REAL NOT NULL,
  amount_paid REAL NOT NULL,
  balance_amount REAL NOT NULL DEFAULT 0,
  cost_amount REAL NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'Completed',
  note TEXT NOT NULL DEFAULT '',
  search_text TEXT NOT NULL,
  business_date TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE UNIQUE INDEX sales_by_invoice ON sales (business_id, invoice_no);
CREATE INDEX sales_by_time ON sales (business_id, created_at);
CREATE INDEX sales_by_branch_time ON sales (business_id, branch_id, created_at);
CREATE INDEX sales_by_customer ON sales (customer_id, created_at);

CREATE TABLE sale_lines (
  sale_id TEXT NOT NULL REFERENCES sales(id) ON DELETE CASCADE,
  line_no INTEGER NOT NULL,
  item_id TEXT NOT NULL,
  name TEXT NOT NULL,
  category_id TEXT NOT NULL DEFAULT '',
  category_name TEXT NOT NULL DEFAULT '',
  package_type TEXT NOT NULL,
  quantity REAL NOT NULL,
  pieces REAL NOT NULL,
  selling_price REAL NOT NULL,
  discount REAL NOT NULL DEFAULT 0,
  amount REAL NOT NULL,
  net_amount REAL NOT NULL,
  cost_amount REAL NOT NULL,
  PRIMARY KEY (sale_id, line_no)
) WITHOUT ROWID;
CREATE INDEX sale_lines_by_category ON sale_lines (category_id, sale_id);

CREATE TABLE sales_daily (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id TEXT NOT NULL,
  business_date TEXT NOT NULL,
  sales_count INTEGER NOT NULL,
  revenue REAL NOT NULL,
  profit REAL NOT NULL,
  PRIMARY KEY (business_id, business_date, branch_id)
) WITHOUT ROWID;

CREATE TABLE sales_item_daily (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  business_date TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  item_id TEXT NOT NULL,
  name TEXT NOT NULL,
  category_name TEXT NOT NULL DEFAULT '',
  pieces REAL NOT NULL,
  revenue REAL NOT NULL,
  profit REAL NOT NULL,
  PRIMARY KEY (business_id, business_date, branch_id, item_id)
) WITHOUT ROWID;

CREATE TABLE debts (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  type TEXT NOT NULL CHECK (type IN ('RECEIVABLE', 'PAYABLE')),
  party_name TEXT NOT NULL,
  party_phone TEXT NOT NULL DEFAULT '',
  customer_id TEXT,
  sale_id TEXT REFERENCES sales(id) ON DELETE CASCADE,
  branch_id TEXT,
  amount REAL NOT NULL,
  paid_amount REAL NOT NULL DEFAULT 0,
  remaining_amount REAL NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('UNPAID', 'PARTIALLY_PAID', 'PAID')),
  date_incurred TEXT NOT NULL,
  due_date TEXT,
  note TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX debts_by_business ON debts (business_id, type, created_at);
CREATE INDEX debts_by_sale ON debts (sale_id);

CREATE TABLE idempotency_keys (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  idem_key TEXT NOT NULL,
  request_hash TEXT NOT NULL,
  status INTEGER NOT NULL,
  body TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (business_id, idem_key)
) WITHOUT ROWID;
CREATE INDEX idempotency_keys_by_time ON idempotency_keys (created_at);
)SQL"},
      // The per-item analytics of a long period add up whole months instead of every day of
      // them: per business, Lagos month (YYYY-MM), branch and item, the sums of its daily rows.
      // Triggers on sales_item_daily keep them, so whatever writes the daily totals moves the
      // month too, in the same transaction; the name and category are the latest written.
      {202, "per-item monthly sales totals", R"SQL(
CREATE TABLE sales_item_months (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  month TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  item_id TEXT NOT NULL,
  name TEXT NOT NULL,
  category_name TEXT NOT NULL DEFAULT '',
  pieces REAL NOT NULL,
  revenue REAL NOT NULL,
  profit REAL NOT NULL,
  PRIMARY KEY (business_id, month, branch_id, item_id)
) WITHOUT ROWID;

INSERT INTO sales_item_months (business_id, month, branch_id, item_id, name, category_name, pieces, revenue, profit)
SELECT business_id, month, branch_id, item_id, name, category_name, pieces, revenue, profit FROM (
  SELECT business_id, substr(business_date, 1, 7) AS month, branch_id, item_id, name, category_name,
         SUM(pieces) OVER totals AS pieces, SUM(revenue) OVER totals AS revenue, SUM(profit) OVER totals AS profit,
         ROW_NUMBER() OVER (totals ORDER BY business_date DESC) AS newest
  FROM sales_item_daily
  WINDOW totals AS (PARTITION BY business_id, substr(business_date, 1, 7), branch_id, item_id)
) AS days
WHERE newest = 1;

CREATE TRIGGER sales_item_months_day_added AFTER INSERT ON sales_item_daily BEGIN
  INSERT INTO sales_item_months (business_id, month, branch_id, item_id, name, category_name, pieces, revenue, profit)
  VALUES (new.business_id, substr(new.business_date, 1, 7), new.branch_id, new.item_id, new.name,
          new.category_name, new.pieces, new.revenue, new.profit)
  ON CONFLICT (business_id, month, branch_id, item_id) DO UPDATE SET
    name = excluded.name, category_name = excluded.category_name, pieces = pieces + excluded.pieces,
    revenue = revenue + excluded.revenue, profit = profit + excluded.profit;
END;

CREATE TRIGGER sales_item_months_day_changed AFTER UPDATE ON sales_item_daily BEGIN
  UPDATE sales_item_months SET pieces = pieces - old.pieces, revenue = revenue - old.revenue,
    profit = profit - old.profit
  WHERE business_id = old.business_id AND month = substr(old.business_date, 1, 7)
    AND branch_id = old.branch_id AND item_id = old.item_id;
  INSERT INTO sales_item_months (business_id, month, branch_id, item_id, name, category_name, pieces, revenue, profit)
  VALUES (new.business_id, substr(new.business_date, 1, 7), new.branch_id, new.item_id, new.name,
          new.category_name, new.pieces, new.revenue, new.profit)
  ON CONFLICT (business_id, month, branch_id, item_id) DO UPDATE SET
    name = excluded.name, category_name = excluded.category_name, pieces = pieces + excluded.pieces,
    revenue = revenue + excluded.revenue, profit = profit + excluded.profit;
END;

CREATE TRIGGER sales_item_months_day_removed AFTER DELETE ON sales_item_daily BEGIN
  UPDATE sales_item_months SET pieces = pieces - old.pieces, revenue = revenue - old.revenue,
    profit = profit - old.profit
  WHERE business_id = old.business_id AND month = substr(old.business_date, 1, 7)
    AND branch_id = old.branch_id AND item_id = old.item_id;
END;
)SQL"},
      // A year of a big shop is read from three or four quarters instead of a dozen months: per
      // business, Lagos quarter ("YYYY-Qn"), branch and item, the sums of its daily rows, kept by
      // triggers on sales_item_daily beside the months' (the name and category the latest written).
      {203, "per-item quarterly sales totals", R"SQL(
CREATE TABLE sales_item_quarters (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  quarter TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  item_id TEXT NOT NULL,
  name TEXT NOT NULL,
  category_name TEXT NOT NULL DEFAULT '',
  pieces REAL NOT NULL,
  revenue REAL NOT NULL,
  profit REAL NOT NULL,
  PRIMARY KEY (business_id, quarter, branch_id, item_id)
) WITHOUT ROWID;

INSERT INTO sales_item_quarters (business_id, quarter, branch_id, item_id, name, category_name, pieces, revenue, profit)
SELECT business_id, quarter, branch_id, item_id, name, category_name, pieces, revenue, profit FROM (
  SELECT business_id, quarter, branch_id, item_id, name, category_name,
         SUM(pieces) OVER totals AS pieces, SUM(revenue) OVER totals AS revenue, SUM(profit) OVER totals AS profit,
         ROW_NUMBER() OVER (totals ORDER BY month DESC) AS newest
  FROM (SELECT m.*, substr(month, 1, 5) || 'Q' || ((CAST(substr(month, 6, 2) AS INTEGER) + 2) / 3) AS quarter
        FROM sales_item_months AS m) AS months
  WINDOW totals AS (PARTITION BY business_id, quarter, branch_id, item_id)
) AS quarters
WHERE newest = 1;

CREATE TRIGGER sales_item_quarters_day_added AFTER INSERT ON sales_item_daily BEGIN
  INSERT INTO sales_item_quarters (business_id, quarter, branch_id, item_id, name, category_name, pieces, revenue, profit)
  VALUES (new.business_id,
          substr(new.business_date, 1, 5) || 'Q' || ((CAST(substr(new.business_date, 6, 2) AS INTEGER) + 2) / 3),
          new.branch_id, new.item_id, new.name, new.category_name, new.pieces, new.revenue, new.profit)
  ON CONFLICT (business_id, quarter, branch_id, item_id) DO UPDATE SET
    name = excluded.name, category_name = excluded.category_name, pieces = pieces + excluded.pieces,
    revenue = revenue + excluded.revenue, profit = profit + excluded.profit;
END;

CREATE TRIGGER sales_item_quarters_day_changed AFTER UPDATE ON sales_item_daily BEGIN
  UPDATE sales_item_quarters SET pieces = pieces - old.pieces, revenue = revenue - old.revenue,
    profit = profit - old.profit
  WHERE business_id = old.business_id
    AND quarter = substr(old.business_date, 1, 5) || 'Q' || ((CAST(substr(old.business_date, 6, 2) AS INTEGER) + 2) / 3)
    AND branch_id = old.branch_id AND item_id = old.item_id;
  INSERT INTO sales_item_quarters (business_id, quarter, branch_id, item_id, name, category_name, pieces, revenue, profit)
  VALUES (new.business_id,
          substr(new.business_date, 1, 5) || 'Q' || ((CAST(substr(new.business_date, 6, 2) AS INTEGER) + 2) / 3),
          new.branch_id, new.item_id, new.name, new.category_name, new.pieces, new.revenue, new.profit)
  ON CONFLICT (business_id, quarter, branch_id, item_id) DO UPDATE SET
    name = excluded.name, category_name = excluded.category_name, pieces = pieces + excluded.pieces,
    revenue = revenue + excluded.revenue, profit = profit + excluded.profit;
END;

CREATE TRIGGER sales_item_quarters_day_removed AFTER DELETE ON sales_item_daily BEGIN
  UPDATE sales_item_quarters SET pieces = pieces - old.pieces, revenue = revenue - old.revenue,
    profit = profit - old.profit
  WHERE business_id = old.business_id
    AND quarter = substr(old.business_date, 1, 5) || 'Q' || ((CAST(substr(old.business_date, 6, 2) AS INTEGER) + 2) / 3)
    AND branch_id = old.branch_id AND item_id = old.item_id;
END;
)SQL"},
      // A cashier deleted while sales of theirs still wait on a till: the owner sends them
      // later, and the service must still know whose they are and that they were one of ours.
      {260, "former members of a business, for sales queued before they left", R"SQL(
CREATE TABLE former_members (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL,
  name TEXT NOT NULL,
  left_at TEXT NOT NULL,
  PRIMARY KEY (business_id, user_id)
) WITHOUT ROWID;
CREATE TRIGGER users_kept_as_former_members AFTER DELETE ON users
BEGIN
  INSERT INTO former_members (business_id, user_id, name, left_at)
  VALUES (OLD.business_id, OLD.id, OLD.name, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
  ON CONFLICT (business_id, user_id) DO UPDATE SET name = excluded.name, left_at = excluded.left_at;
END;
INSERT INTO former_members (business_id, user_id, name, left_at)
SELECT s.business_id, s.cashier_id, MAX(s.cashier_name), strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
FROM sales s
WHERE s.cashier_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM users u WHERE u.id = s.cashier_id)
GROUP BY s.business_id, s.cashier_id;
)SQL"},
      // A business removed takes its staff with it; they are not former members of a business
      // that is gone, and a row for them would point at nothing.
      {261, "former members kept only while their business stands", R"SQL(
DROP TRIGGER users_kept_as_former_members;
CREATE TRIGGER users_kept_as_former_members AFTER DELETE ON users
WHEN EXISTS (SELECT 1 FROM businesses WHERE id = OLD.business_id)
BEGIN
  INSERT INTO former_members (business_id, user_id, name, left_at)
  VALUES (OLD.business_id, OLD.id, OLD.name, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
  ON CONFLICT (business_id, user_id) DO UPDATE SET name = excluded.name, left_at = excluded.left_at;
END;
)SQL"},
  };
}

}  // namespace kudiro::storage
