/*
 * Looks a user up first among the business's current `users`, then in `former_members`.
 * `still_member` tells which table answered, and a user in neither gives no value. If both tables
 * hold the id, the current user wins.
 */
#include "storage/business_member_store.hpp"

namespace kudiro::storage {

std::optional<BusinessMember> find_member_or_former(Database& db, const std::string& business_id,
                                                    const std::string& user_id) {
  auto member = db.prepare("SELECT name FROM users WHERE business_id = ?1 AND id = ?2");
  member.args(business_id, user_id);
  if (member.step()) return BusinessMember{user_id, member.text(0), true};
  auto former = db.prepare("SELECT name FROM former_members WHERE business_id = ?1 AND user_id = ?2");
  former.args(business_id, user_id);
  if (former.step()) return BusinessMember{user_id, former.text(0), false};
  return std::nullopt;
}

}  // namespace kudiro::storage
