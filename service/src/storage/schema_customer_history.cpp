#include "storage/schema.hpp"

namespace kudiro::storage {

// Customer history at size: versions 650–699 and 700–709.
std::vector<Migration> customer_history_migrations() {
  return {
      // One customer's sales in time order for any period, without touching the rest of the
      // business's sales: the list pages through it in its own order (ties by id), the count and
      // the summary read it alone (it carries the amount). It replaces the narrower customer index.
      {650, "customer history index", R"SQL(
CREATE INDEX sales_by_customer_history ON sales (customer_id, business_id, created_at, id, total_amount);
DROP INDEX sales_by_customer;
)SQL"},
      // A customer's top products without reading every line they ever bought: per customer,
      // Lagos month, item and line name, the lines, pieces and amount, and the sales that hold
      // the item (a sale counts on its lowest-numbered line of the item, so a sale with the item
      // twice counts once). Whole months of a period read these; only the partial months at its
      // ends read sale lines. Triggers keep them in the writer's transaction, whichever code
      // adds, removes or moves a sale or its lines; a sale removed takes its lines out first so
      // each line is subtracted while its sale is still there to say whose and when.
      {700, "customer item months", R"SQL(
CREATE TABLE customer_item_months (
  customer_id TEXT NOT NULL,
  business_id TEXT NOT NULL,
  month_start INTEGER NOT NULL,
  item_id TEXT NOT NULL,
  name TEXT NOT NULL,
  lines INTEGER NOT NULL,
  sales INTEGER NOT NULL,
  pieces REAL NOT NULL,
  amount REAL NOT NULL,
  PRIMARY KEY (customer_id, business_id, month_start, item_id, name)
) WITHOUT ROWID;

INSERT INTO customer_item_months (customer_id, business_id, month_start, item_id, name, lines, sales, pieces, amount)
SELECT s.customer_id, s.business_id,
       (CAST(strftime('%s', s.created_at / 1000 + 3600, 'unixepoch', 'start of month') AS INTEGER) - 3600) * 1000,
       l.item_id, l.name, COUNT(*),
       SUM(NOT EXISTS (SELECT 1 FROM sale_lines e WHERE e.sale_id = l.sale_id AND e.item_id = l.item_id
                                                    AND e.line_no < l.line_no)),
       SUM(l.pieces), SUM(l.net_amount)
FROM sales s JOIN sale_lines l ON l.sale_id = s.id
WHERE s.customer_id IS NOT NULL
GROUP BY 1, 2, 3, 4, 5;

CREATE TRIGGER customer_item_months_line_added AFTER INSERT ON sale_lines BEGIN
  INSERT INTO customer_item_months (customer_id, business_id, month_start, item_id, name, lines, sales, pieces, amount)
  SELECT s.customer_id, s.business_id,
         (CAST(strftime('%s', s.created_at / 1000 + 3600, 'unixepoch', 'start of month') AS INTEGER) - 3600) * 1000,
         new.item_id, new.name, 1,
         NOT EXISTS (SELECT 1 FROM sale_lines e WHERE e.sale_id = new.sale_id AND e.item_id = new.item_id
                                                  AND e.line_no < new.line_no),
         new.pieces, new.net_amount
  FROM sales s WHERE s.id = new.sale_id AND s.customer_id IS NOT NULL
  ON CONFLICT (customer_id, business_id, month_start, item_id, name) DO UPDATE SET
    lines = lines + excluded.lines, sales = sales + excluded.sales,
    pieces = pieces + excluded.pieces, amount = amount + excluded.amount;
END;

CREATE TRIGGER customer_item_months_line_removed AFTER DELETE ON sale_lines BEGIN
  INSERT INTO customer_item_months (customer_id, business_id, month_start, item_id, name, lines, sales, pieces, amount)
  SELECT s.customer_id, s.business_id,
         (CAST(strftime('%s', s.created_at / 1000 + 3600, 'unixepoch', 'start of month') AS INTEGER) - 3600) * 1000,
         new_first.item_id, new_first.name, 0, 1, 0, 0
  FROM sales s, (SELECT e.item_id, e.name FROM sale_lines e WHERE e.sale_id = old.sale_id AND e.item_id = old.item_id
                 ORDER BY e.line_no LIMIT 1) AS new_first
  WHERE s.id = old.sale_id AND s.customer_id IS NOT NULL
    AND NOT EXISTS (SELECT 1 FROM sale_lines e WHERE e.sale_id = old.sale_id AND e.item_id = old.item_id
                                                 AND e.line_no < old.line_no)
  ON CONFLICT (customer_id, business_id, month_start, item_id, name) DO UPDATE SET sales = sales + 1;
  INSERT INTO customer_item_months (customer_id, business_id, month_start, item_id, name, lines, sales, pieces, amount)
  SELECT s.customer_id, s.business_id,
         (CAST(strftime('%s', s.created_at / 1000 + 3600, 'unixepoch', 'start of month') AS INTEGER) - 3600) * 1000,
         old.item_id, old.name, -1,
         -(NOT EXISTS (SELECT 1 FROM sale_lines e WHERE e.sale_id = old.sale_id AND e.item_id = old.item_id
                                                    AND e.line_no < old.line_no)),
         -old.pieces, -old.net_amount
  FROM sales s WHERE s.id = old.sale_id AND s.customer_id IS NOT NULL
  ON CONFLICT (customer_id, business_id, month_start, item_id, name) DO UPDATE SET
    lines = lines + excluded.lines, sales = sales + excluded.sales,
    pieces = pieces + excluded.pieces, amount = amount + excluded.amount;
  DELETE FROM customer_item_months WHERE lines = 0 AND item_id = old.item_id
    AND (customer_id, business_id) IN (SELECT s.customer_id, s.business_id FROM sales s WHERE s.id = old.sale_id);
END;

CREATE TRIGGER customer_item_months_sale_removed BEFORE DELETE ON sales BEGIN
  DELETE FROM sale_lines WHERE sale_id = old.id;
END;

CREATE TRIGGER customer_item_months_sale_moved AFTER UPDATE OF customer_id, business_id, created_at ON sales BEGIN
  INSERT INTO customer_item_months (customer_id, business_id, month_start, item_id, name, lines, sales, pieces, amount)
  SELECT s.customer_id, s.business_id,
         (CAST(strftime('%s', s.created_at / 1000 + 3600, 'unixepoch', 'start of month') AS INTEGER) - 3600) * 1000,
         l.item_id, l.name, SUM(s.sign),
         SUM(s.sign * NOT EXISTS (SELECT 1 FROM sale_lines e WHERE e.sale_id = l.sale_id AND e.item_id = l.item_id
                                                              AND e.line_no < l.line_no)),
         SUM(s.sign * l.pieces), SUM(s.sign * l.net_amount)
  FROM (SELECT -1 AS sign, old.customer_id AS customer_id, old.business_id AS business_id, old.created_at AS created_at
        UNION ALL SELECT 1, new.customer_id, new.business_id, new.created_at) AS s
       JOIN sale_lines l ON l.sale_id = new.id
  WHERE s.customer_id IS NOT NULL
  GROUP BY 1, 2, 3, 4, 5
  ON CONFLICT (customer_id, business_id, month_start, item_id, name) DO UPDATE SET
    lines = lines + excluded.lines, sales = sales + excluded.sales,
    pieces = pieces + excluded.pieces, amount = amount + excluded.amount;
  DELETE FROM customer_item_months WHERE lines = 0 AND customer_id = old.customer_id AND business_id = old.business_id;
END;
)SQL"},
  };
}

}  // namespace kudiro::storage
