/*
 * Computes a user's referral wallet balance from stored commissions and withdrawals. It records
 * withdrawal requests and settles them. Requesting and settling each run inside a storage
 * transaction, so the balance check and the write happen together. Refusals are thrown as ApiError
 * with the status the caller should answer.
 */
#include "domain/wallet.hpp"

#include <cmath>

#include "domain/clock.hpp"
#include "domain/ids.hpp"
#include "domain/sale_totals.hpp"
#include "http/api_error.hpp"
#include "storage/referrals_store.hpp"

namespace kudiro::domain {

using http::ApiError;

WalletBalance wallet_balance(storage::Database& db, const std::string& user_id) {
  auto totals = storage::commission_totals(db, user_id);
  WalletBalance b;
  // Withdrawals already committed come off the available commissions; on-hold commissions never
  // count as withdrawable.
  b.available = round_money(totals.available - storage::committed_withdrawals(db, user_id));
  b.on_hold = round_money(totals.on_hold);
  b.total_earned = round_money(totals.earned);
  b.paying_referrals = totals.paying_businesses;
  b.eligible = b.paying_referrals >= 1;
  return b;
}

storage::WithdrawalRow request_withdrawal(storage::Database& db, const std::string& user_id, double amount) {
  // The minimum is checked before rounding, and the rest only after the transaction opens. A bad
  // amount is refused without touching the database.
  if (!std::isfinite(amount) || amount < kMinimumWithdrawal)
    throw ApiError::bad_request("Minimum withdrawal is ₦1,000.");
  amount = round_money(amount);
  storage::Transaction tx(db);  // a write lock from here on: no other request reads a stale balance
  // Read inside the transaction, so a withdrawal another request inserts is already counted in
  // this balance.
  auto balance = wallet_balance(db, user_id);
  if (!balance.eligible)
    throw ApiError::bad_request("You need at least one paying referral before you can withdraw.");
  if (amount > balance.available) throw ApiError::bad_request("Amount exceeds available balance.");
  // Checked after the balance rules, so an ineligible user hears about eligibility before bank
  // details.
  auto account = storage::find_bank_details(db, user_id);
  if (!account) throw ApiError::bad_request("Add your bank details first.");
  storage::WithdrawalRow w;
  w.id = new_id();
  w.user_id = user_id;
  w.amount = amount;
  w.status = "PENDING";
  // The account is copied into the request, so later edits to the bank details do not change where
  // it is paid.
  w.account = *account;
  w.created_at = w.updated_at = now_iso();
  storage::insert_withdrawal(db, w);
  tx.commit();
  return w;
}

storage::WithdrawalRow settle_withdrawal(storage::Database& db, const std::string& id, const std::string& status) {
  storage::Transaction tx(db);
  auto found = storage::find_withdrawal(db, id);
  // Found first to tell an unknown id (404) from one whose settle did not apply (409). The message
  // quotes the status read before the update.
  if (!found) throw ApiError::not_found("Withdrawal not found.");
  if (!storage::settle_withdrawal(db, id, status, now_iso()))
    throw ApiError::conflict("Withdrawal " + id + " is already " + found->status + ".");
  tx.commit();
  // Read again after commit to return the row with its new status and time.
  return *storage::find_withdrawal(db, id);
}

}  // namespace kudiro::domain
