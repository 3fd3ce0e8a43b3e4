#pragma once
// Who a write may be recorded under: a member of the business as it stands, or one who has
// left it since (kept in `former_members` when a user is deleted).
#include <optional>
#include <string>

#include "storage/database.hpp"

namespace kudiro::storage {

struct BusinessMember {
  std::string id;
  std::string name;
  bool still_member = true;  // false: deleted since, known from `former_members`
};

std::optional<BusinessMember> find_member_or_former(Database& db, const std::string& business_id,
                                                    const std::string& user_id);

}  // namespace kudiro::storage
