#pragma once
#include <optional>
#include <string>

#include "storage/database.hpp"

namespace kudiro::storage {

struct BusinessRow {
  std::string id, name, email, phone, address, business_type;
  std::string logo, owner_signature, website, contact_email, contact_phone;
  std::string brand_colors;  // "#aabbcc,#ddeeff,#001122" or empty for the defaults
  std::string bank_name, bank_code, account_number, account_name;
  std::string created_at, updated_at;
};

// Fields a profile update may change; an absent field keeps its value.
struct BusinessChanges {
  std::optional<std::string> name, email, phone, address;
  std::optional<std::string> logo, owner_signature, website, contact_email, contact_phone, brand_colors;
};

void insert_business(Database& db, const BusinessRow& row);
std::optional<BusinessRow> find_business(Database& db, const std::string& id);
void update_business(Database& db, const std::string& id, const BusinessChanges& changes, const std::string& now);

}  // namespace kudiro::storage
