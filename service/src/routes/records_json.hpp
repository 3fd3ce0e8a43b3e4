#pragma once
// How core records look on the wire. Shared by every route that answers them.
#include <nlohmann/json.hpp>

#include "storage/audit_store.hpp"
#include "storage/branch_store.hpp"
#include "storage/business_store.hpp"
#include "storage/database.hpp"
#include "storage/user_store.hpp"

namespace kudiro::routes {

nlohmann::json branch_json(const storage::BranchRow& b);
// A member of staff as lists show it, with `customPermissions`.
nlohmann::json staff_json(storage::Database& db, const storage::UserRow& u);
// The signed-in user's full record: staff fields plus the business, its branches and bank details.
nlohmann::json session_user_json(storage::Database& db, const storage::UserRow& u);
nlohmann::json business_profile_json(const storage::BusinessRow& b);
nlohmann::json audit_json(const storage::AuditRow& a);
nlohmann::json permissions_json(const std::map<std::string, bool>& permissions);

}  // namespace kudiro::routes
