#pragma once
// How customers, sales and debts look on the wire.
#include <nlohmann/json.hpp>

#include "storage/customers_store.hpp"
#include "storage/debts_store.hpp"
#include "storage/sales_store.hpp"

namespace kudiro::routes {

nlohmann::json customer_json(const storage::Customer& c);
// Lines embed their item (name and category) and the sale embeds its cashier
// and branch, so receipts and details need no further request.
nlohmann::json sale_json(const storage::SaleRow& s);
nlohmann::json debt_json(const storage::DebtRow& d);

}  // namespace kudiro::routes
