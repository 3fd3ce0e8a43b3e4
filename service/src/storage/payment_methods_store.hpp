#pragma once
// The ways a business can be paid (bank accounts, payment-app tags, wallets, instructions).
// At most one per business is the default; the database refuses a second.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct PaymentMethodRow {
  std::string id, business_id, type, currency, label;
  bool is_default = false;
  std::map<std::string, std::string> fields;  // the details, by name, as the type defines them
  std::string created_at, updated_at;
};

// Both write calls take the default away from the business's other methods first when the row is
// the default. Call them inside a transaction.
void insert_payment_method(Database& db, const PaymentMethodRow& row);
// Rewrites everything but the id, the business and the creation time; false when not found.
bool update_payment_method(Database& db, const PaymentMethodRow& row);
bool delete_payment_method(Database& db, const std::string& business_id, const std::string& id);

std::vector<PaymentMethodRow> list_payment_methods(Database& db, const std::string& business_id);
std::optional<PaymentMethodRow> find_payment_method(Database& db, const std::string& business_id,
                                                    const std::string& id);
// The one a business's documents name as the way to pay; nullopt when none is marked.
std::optional<PaymentMethodRow> find_default_payment_method(Database& db, const std::string& business_id);

}  // namespace kudiro::storage
