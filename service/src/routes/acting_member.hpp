#pragma once
// Whom a write is recorded under: its sender, unless the write names its maker
// (`http/maker_field.hpp`). Staff may name only themselves; the business owner may name any
// member of the business, or one who has left it since. Anything else is a 400.
#include <string>

#include "http/maker_field.hpp"
#include "http/router.hpp"

namespace kudiro::routes {

struct ActingMember {
  std::string id;
  std::string name;
  bool sent_by_owner = false;  // the owner's session sent it for this member
};

ActingMember member_acting_for(http::Request& req, const http::MakerField& field);

// What the audit entry adds when the owner's session sent the write for someone else:
// " rung up by Ada, sent from the owner's session" (`verb` = "rung up").
std::string sent_for_member_note(const ActingMember& member, const std::string& verb);

}  // namespace kudiro::routes
