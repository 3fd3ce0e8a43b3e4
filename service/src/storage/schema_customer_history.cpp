#include "storage/schema.hpp"

namespace kudiro::storage {

// Customer history at size: versions 650–699.
std::vector<Migration> customer_history_migrations() {
  return {
      // One customer's sales in time order for any period, without touching the rest of the
      // business's sales: the list pages through it in its own order (ties by id), the count and
      // the summary read it alone (it carries the amount). It replaces the narrower customer index.
      {650, "customer history index", R"SQL(
CREATE INDEX sales_by_customer_history ON sales (customer_id, business_id, created_at, id, total_amount);
DROP INDEX sales_by_customer;
)SQL"},
  };
}

}  // namespace kudiro::storage
