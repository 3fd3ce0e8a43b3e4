/*
 * Decides whose name a write is recorded under, and words the audit note for when the owner's
 * session wrote on a member's behalf.
 */
#include "routes/acting_member.hpp"

#include "http/api_error.hpp"
#include "http/validation.hpp"
#include "storage/business_member_store.hpp"
#include "storage/user_store.hpp"

namespace kudiro::routes {

using namespace http;

ActingMember member_acting_for(Request& req, const MakerField& field) {
  const auto& ctx = req.auth();
  Fields f(req.json());
  auto named = f.text(field.name, Need::optional, 100);
  f.check();
  // No name, an empty name or the sender's own id all resolve to the sender, so staff can still
  // name themselves. A missing user record leaves the name empty.
  if (!named || named->empty() || *named == ctx.user_id) {
    auto me = storage::find_user(req.db, ctx.business_id, ctx.user_id);
    return {ctx.user_id, me ? me->name : std::string(), false};
  }
  // Naming anyone else needs an exempt session. The lookup also finds members who have since left.
  if (!ctx.exempt) throw ApiError::invalid({field.refused_for_staff});
  auto member = storage::find_member_or_former(req.db, ctx.business_id, *named);
  if (!member) throw ApiError::invalid({std::string(field.name) + " does not name a member of this business"});
  return {member->id, member->name, true};
}

std::string sent_for_member_note(const ActingMember& member, const std::string& verb) {
  if (!member.sent_by_owner) return "";
  return " " + verb + " by " + member.name + ", sent from the owner's session";
}

}  // namespace kudiro::routes
