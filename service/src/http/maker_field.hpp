#pragma once
// The body field by which a write names the member who made it. A write queued on a till while
// its maker's session was open may reach the service from the owner's session later (a cashier
// disabled, deleted or locked out since would otherwise strand it), so the till names the maker
// in every try. The idempotency fingerprint and the routes' check (`routes/acting_member.hpp`)
// both read these fields.

namespace kudiro::http {

struct MakerField {
  const char* name;
  const char* refused_for_staff;  // the 400 a staff session gets for naming someone else
};

inline constexpr MakerField kSaleCashier{"cashierId", "Only the business owner can record a sale for another cashier."};
inline constexpr MakerField kRecordedBy{
    "recordedBy", "Only the business owner can record this for another member of staff."};

inline constexpr MakerField kMakerFields[] = {kSaleCashier, kRecordedBy};

}  // namespace kudiro::http
