/*
 * Hands out referral codes, resolves a code typed at registration to its owner, and records and
 * releases the commissions an administrator enters. Code lookup ignores case and surrounding
 * blanks; each commission write happens inside one transaction, so the business match, the
 * iteration count and the insert go together.
 */
#include "domain/referrals.hpp"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "domain/clock.hpp"
#include "domain/ids.hpp"
#include "domain/sale_totals.hpp"
#include "http/api_error.hpp"
#include "storage/user_store.hpp"

namespace kudiro::domain {

using http::ApiError;

namespace {

std::string random_code() {
  // Thirty-two symbols with no I, O, 0 or 1; randombytes_uniform picks each index without modulo
  // bias, and sizeof minus one leaves out the terminating null.
  static constexpr char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string code = "KD";
  for (int i = 0; i < 6; ++i) code += alphabet[randombytes_uniform(sizeof alphabet - 1)];
  return code;
}

std::string normalised(std::string code) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  // Trims leading then trailing whitespace and uppercases, so " kd7h2mqx " and "KD7H2MQX" look up
  // the same code.
  code.erase(code.begin(), std::find_if_not(code.begin(), code.end(), blank));
  code.erase(std::find_if_not(code.rbegin(), code.rend(), blank).base(), code.end());
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
  return code;
}

}  // namespace

std::string referral_code_of(storage::Database& db, const std::string& user_id) {
  if (auto code = storage::find_referral_code(db, user_id)) return *code;
  // Eight tries bound the loop; reading back after each insert returns whichever code the user
  // ended up with, not necessarily the one just made.
  for (int attempt = 0; attempt < 8; ++attempt) {
    storage::insert_referral_code(db, user_id, random_code(), now_iso());
    // Either ours went in, or another request gave the user a code first, or the code was taken.
    if (auto code = storage::find_referral_code(db, user_id)) return *code;
  }
  throw ApiError(500, "Could not make a referral code. Try again.");
}

std::string referrer_of_code(storage::Database& db, const std::string& code) {
  auto owner = storage::find_code_owner(db, normalised(code));
  if (!owner) throw ApiError::bad_request("Unknown referral code.");
  return *owner;
}

storage::CommissionRow record_commission(storage::Database& db, const NewCommission& in) {
  if (!std::isfinite(in.amount) || in.amount <= 0) throw ApiError::bad_request("The amount must be above zero.");
  if (in.plan_type.empty()) throw ApiError::bad_request("The plan must not be empty.");
  // Looked up before the transaction opens, so an unknown email fails before any commission work
  // starts.
  auto referrer = storage::find_user_by_email(db, in.referrer_email);
  if (!referrer) throw ApiError::not_found("No account has the email " + in.referrer_email + ".");
  storage::Transaction tx(db);
  auto businesses = storage::find_referred_businesses(db, referrer->id, in.business_name);
  if (businesses.empty())
    throw ApiError::not_found(referrer->email + " did not refer a business named \"" + in.business_name + "\".");
  if (businesses.size() > 1)
    throw ApiError::conflict(referrer->email + " referred more than one business named \"" + in.business_name + "\".");
  storage::CommissionRow c;
  c.id = new_id();
  c.referrer_id = referrer->id;
  c.business_id = businesses.front().business_id;
  c.business_name = businesses.front().name;
  c.plan_type = in.plan_type;
  // Numbers this business's commissions for this referrer: with two already recorded, the new one
  // is iteration 3.
  c.iteration = storage::count_business_commissions(db, referrer->id, businesses.front().business_id) + 1;
  // Kept to the kobo, e.g. 1499.999 is stored as 1500.
  c.amount = round_money(in.amount);
  c.status = in.on_hold ? "ON_HOLD" : "AVAILABLE";
  c.created_at = c.updated_at = now_iso();
  storage::insert_commission(db, c);
  tx.commit();
  return c;
}

storage::CommissionRow release_commission(storage::Database& db, const std::string& id) {
  storage::Transaction tx(db);
  auto found = storage::find_commission(db, id);
  if (!found) throw ApiError::not_found("Commission not found.");
  // The store call reports false when the row is not on hold, so a second release gets 409 with
  // the current status in the message.
  if (!storage::release_commission(db, id, now_iso()))
    throw ApiError::conflict("Commission " + id + " is " + found->status + ", not ON_HOLD.");
  tx.commit();
  // Read again after the commit so the caller gets the row with its new status and update time.
  return *storage::find_commission(db, id);
}

}  // namespace kudiro::domain
