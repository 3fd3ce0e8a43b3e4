#include "storage/schema.hpp"

namespace kudiro::storage {

// Suppliers and the payment split of the running daily sales totals: versions 350–399.
std::vector<Migration> suppliers_migrations() {
  return {
      {350, "suppliers", R"SQL(
CREATE TABLE suppliers (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL,
  category TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL DEFAULT '',
  contact_person TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE UNIQUE INDEX suppliers_by_name ON suppliers (business_id, name_key);
)SQL"},
      // Takings by payment method per business day, kept beside sales_daily so
      // the monthly reports never scan the sales themselves. Filled once from
      // the sales already recorded.
      {351, "daily takings by payment method", R"SQL(
CREATE TABLE sales_payment_daily (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  business_date TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  method TEXT NOT NULL,
  sales_count INTEGER NOT NULL,
  amount REAL NOT NULL,
  PRIMARY KEY (business_id, business_date, branch_id, method)
);
INSERT INTO sales_payment_daily (business_id, business_date, branch_id, method, sales_count, amount)
SELECT business_id, business_date, branch_id,
       CASE WHEN is_split_payment <> 0 THEN 'Split'
            WHEN payment_method IN ('bank', 'transfer', 'card') THEN 'Bank'
            WHEN payment_method = 'partial' THEN 'Partial'
            WHEN payment_method = 'debt' THEN 'Debt'
            ELSE 'Cash' END,
       COUNT(*), SUM(total_amount)
FROM sales
GROUP BY 1, 2, 3, 4;
)SQL"},
  };
}

}  // namespace kudiro::storage
