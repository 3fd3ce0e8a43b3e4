#pragma once
// The referral scheme: each user's code, the accounts that signed up with it, the public
// commission configurations, and the commissions a referrer has earned.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

std::optional<std::string> find_referral_code(Database& db, const std::string& user_id);
// False when the user already has a code or the code belongs to someone else.
bool insert_referral_code(Database& db, const std::string& user_id, const std::string& code, const std::string& now);
// The user whose code it is (codes are kept in capitals).
std::optional<std::string> find_code_owner(Database& db, const std::string& code);

struct SignupRow {
  std::string id, referrer_id;
  std::optional<std::string> user_id, business_id;
  std::string name, email, role;
  std::string status;  // the account's own status while it exists
  std::string created_at;
};
void insert_signup(Database& db, const SignupRow& row);
std::vector<SignupRow> list_signups(Database& db, const std::string& referrer_id);

struct CommissionConfigRow {
  std::string id, referral_type;
  bool is_active = false;
  double percentage = 0, fixed_amount = 0;
  std::string created_at;
};
void insert_commission_config(Database& db, const CommissionConfigRow& row);
std::vector<CommissionConfigRow> list_commission_configs(Database& db);

struct CommissionRow {
  std::string id, referrer_id;
  std::optional<std::string> business_id;
  std::string business_name, plan_type;
  std::optional<std::int64_t> iteration;
  double amount = 0;
  std::string status;  // AVAILABLE, ON_HOLD
  std::string created_at, updated_at;
};
void insert_commission(Database& db, const CommissionRow& row);
// Newest first.
std::vector<CommissionRow> list_commissions(Database& db, const std::string& referrer_id, std::int64_t limit,
                                            std::int64_t offset);
std::int64_t count_commissions(Database& db, const std::string& referrer_id);
std::optional<CommissionRow> find_commission(Database& db, const std::string& id);
// ON_HOLD → AVAILABLE; false when the commission is not on hold (or not there).
bool release_commission(Database& db, const std::string& id, const std::string& now);

struct CommissionTotals {
  double available = 0, on_hold = 0, earned = 0;
  std::int64_t paying_businesses = 0;  // businesses with at least one AVAILABLE commission
};
CommissionTotals commission_totals(Database& db, const std::string& referrer_id);

struct ReferredBusiness {
  std::string business_id, name;
};
// The businesses this referrer brought in whose name matches, ignoring case.
std::vector<ReferredBusiness> find_referred_businesses(Database& db, const std::string& referrer_id,
                                                       const std::string& name);
std::int64_t count_business_commissions(Database& db, const std::string& referrer_id, const std::string& business_id);

}  // namespace kudiro::storage
