#pragma once
// The firms a business buys from: an address book, not linked to stock items.
// Names are unique per business, whatever their case.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct SupplierFields {
  std::string name, category, address, contact_person, phone, email;
};

struct Supplier {
  std::string id;
  SupplierFields fields;
  std::int64_t created_at_ms = 0, updated_at_ms = 0;
};

struct SupplierQuery {
  std::string search;  // name, contact person, phone, e-mail or category
  int page = 1;
  int limit = 20;
};

struct SupplierPage {
  std::vector<Supplier> rows;
  std::int64_t total = 0;
};

Supplier insert_supplier(Database& db, const std::string& business_id, const SupplierFields& fields,
                         std::int64_t now_ms);
std::optional<Supplier> find_supplier(Database& db, const std::string& business_id, const std::string& id);
SupplierPage list_suppliers(Database& db, const std::string& business_id, const SupplierQuery& query);
void update_supplier(Database& db, const std::string& business_id, const std::string& id, const SupplierFields& fields,
                     std::int64_t now_ms);
bool delete_supplier(Database& db, const std::string& business_id, const std::string& id);

// Another supplier of the business already called `name` (case aside); `except_id` is the one being edited.
std::optional<Supplier> find_supplier_named(Database& db, const std::string& business_id, const std::string& name,
                                            const std::string& except_id);

}  // namespace kudiro::storage
