#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct AuditRow {
  std::string id, business_id;
  std::optional<std::string> user_id, user_name, user_email;
  std::string action, module;
  std::optional<std::string> branch_id, branch_name, ip_address;
  std::string created_at;
};

void insert_audit(Database& db, const AuditRow& row);
// Newest first; `action_search` matches anywhere in the action, without case.
std::vector<AuditRow> list_audit(Database& db, const std::string& business_id,
                                 const std::optional<std::string>& action_search, std::int64_t limit,
                                 std::int64_t offset);
std::int64_t count_audit(Database& db, const std::string& business_id, const std::optional<std::string>& action_search);

}  // namespace kudiro::storage
