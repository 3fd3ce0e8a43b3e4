#pragma once
// Referral codes and the commissions they earn. Commissions come from the referred businesses'
// payments, which this service never sees: an administrator records them from the command line.
#include <optional>
#include <string>

#include "storage/database.hpp"
#include "storage/referrals_store.hpp"

namespace kudiro::domain {

// The user's code, made on first asking: "KD" and six characters that cannot be misread.
std::string referral_code_of(storage::Database& db, const std::string& user_id);
// The referrer of a code typed at registration (any case, surrounding blanks ignored);
// 400 "Unknown referral code." when nobody has it.
std::string referrer_of_code(storage::Database& db, const std::string& code);

struct NewCommission {
  std::string referrer_email, business_name, plan_type;
  double amount = 0;
  bool on_hold = false;
};
// Records a commission of a business the referrer brought in; its iteration counts that
// business's commissions. 404 for an unknown referrer or a business they did not refer, 400 for
// an amount that is not above zero, 409 when the name matches more than one of their businesses.
storage::CommissionRow record_commission(storage::Database& db, const NewCommission& in);
// Makes an ON_HOLD commission AVAILABLE; 404 unknown, 409 when it is not on hold.
storage::CommissionRow release_commission(storage::Database& db, const std::string& id);

}  // namespace kudiro::domain
