#pragma once
// A user's referral earnings wallet. No money moves here: a withdrawal is a recorded request with
// the account it is to be paid into, which an administrator completes or rejects.
#include <cstdint>
#include <string>

#include "storage/database.hpp"
#include "storage/wallet_store.hpp"

namespace kudiro::domain {

inline constexpr double kMinimumWithdrawal = 1000;

struct WalletBalance {
  double available = 0;  // AVAILABLE commissions less PENDING and COMPLETED withdrawals
  double on_hold = 0;
  double total_earned = 0;
  std::int64_t paying_referrals = 0;
  bool eligible = false;  // at least one paying referral
};
WalletBalance wallet_balance(storage::Database& db, const std::string& user_id);

// Checks the request against the balance and records it in one write transaction, so requests
// made at the same moment can never together take more than is available. Refusals are 400s
// with the same words the wallet screen uses.
storage::WithdrawalRow request_withdrawal(storage::Database& db, const std::string& user_id, double amount);

// PENDING → COMPLETED or REJECTED (a rejected request gives its amount back to the balance).
// 404 unknown, 409 when it was already settled.
storage::WithdrawalRow settle_withdrawal(storage::Database& db, const std::string& id, const std::string& status);

}  // namespace kudiro::domain
