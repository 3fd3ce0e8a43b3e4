#pragma once
// Schema versions live in code. Each module owns a range and its own SQL file:
//   core 1–99 (schema_core.cpp), inventory/stock 100–199 (schema_stock.cpp),
//   customers/sales 200–299 (schema_sales.cpp), finance 300–349 (schema_finance.cpp),
//   customer history 650–699 and 700–709 (schema_customer_history.cpp), referrals/wallet/payment methods 550–599
//   (schema_referrals.cpp), administration 600–649 (schema_admin.cpp),
//   documents 500–549 (schema_documents.cpp). A version, once released, is never edited:
//   a change is a new version.
#include <vector>

namespace kudiro::storage {

struct Migration {
  int version;
  const char* name;
  const char* sql;  // constant text, run as one script inside one transaction
};

std::vector<Migration> core_migrations();
std::vector<Migration> stock_migrations();
std::vector<Migration> sales_migrations();
std::vector<Migration> finance_migrations();
std::vector<Migration> fashion_migrations();  // tailoring 400–499 (schema_fashion.cpp)
std::vector<Migration> customer_history_migrations();  // customer history 650–699, 700–709 (schema_customer_history.cpp)
std::vector<Migration> referrals_migrations();  // referrals, wallet, payment methods 550–599
std::vector<Migration> admin_migrations();    // administration 600–649 (schema_admin.cpp)
std::vector<Migration> documents_migrations();
std::vector<Migration> suppliers_migrations();  // suppliers, daily takings by method: 350–399 (schema_suppliers.cpp)

}  // namespace kudiro::storage
