/*
 * Carries out sign-in with per-address lockout, sessions backed by access and refresh token pairs,
 * password reset by emailed six-digit code, and registration of a new business with its main
 * branch and owner. Sign-in and reset both look users up by lower-cased email and compare only
 * digests, never stored plaintext, for tokens and codes. A successful sign-in opens a session
 * whose tokens are renewed by refresh_session, where each refresh token works once. The reset flow
 * runs send_reset_code, then optionally check_reset_code, then reset_password, which ends every
 * session of that user.
 */
#include "domain/accounts.hpp"

#include <sodium.h>

#include "domain/clock.hpp"
#include "domain/ids.hpp"
#include "domain/referrals.hpp"
#include "domain/secrets.hpp"
#include "http/api_error.hpp"
#include "storage/auth_store.hpp"
#include "storage/branch_store.hpp"
#include "storage/business_store.hpp"
#include "storage/referrals_store.hpp"

namespace kudiro::domain {
namespace {

using http::ApiError;

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string minutes_text(std::int64_t seconds) {
  // Rounds up to whole minutes with a floor of one: 61 seconds gives (61+59)/60 = 2, "2 minutes";
  // 0 seconds gives "1 minute".
  auto minutes = std::max<std::int64_t>(1, (seconds + 59) / 60);
  return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

// Unknown addresses still pay for one hash, so the answer's timing does not tell who has an account.
const std::string& decoy_hash() {
  // A function-local static, so the decoy is hashed once on first use and reused afterwards.
  static const std::string hash = hash_password("kudiro-decoy-password");
  return hash;
}

bool same_digest(const std::string& a, const std::string& b) {
  // Lengths are compared first; equal-length digests go through sodium_memcmp, whose time does not
  // depend on where they differ.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Binding the user id into the digest makes the same code hash differently for each user.
std::string code_digest(const std::string& user_id, const std::string& code) { return digest(user_id + ":" + code); }

void note_failure(storage::Database& db, const ServiceSettings& s, const std::string& email, std::int64_t now) {
  storage::Transaction tx(db);
  auto f = storage::login_failures(db, email);
  // Once the window has run out, the record is replaced by a fresh one starting now before this
  // failure is counted.
  if (now - f.window_start > s.lockout_window) f = {0, now, 0};
  f.failures += 1;
  // With the defaults (5 failures, 900-second window and lock), the fifth failure inside 900
  // seconds locks the address until now + 900 and restarts the count, so each lock starts from
  // zero.
  if (f.failures >= s.lockout_threshold) {
    f.locked_until = now + s.lockout_duration;
    f.failures = 0;
    f.window_start = now;
  }
  storage::put_login_failures(db, email, f);
  tx.commit();
}

void add_token_pair(storage::Database& db, const ServiceSettings& s, const std::string& session_id, TokenPair& pair) {
  auto now = now_seconds();
  pair.access_token = random_token();
  pair.refresh_token = random_token();
  // Only digests of the tokens are stored; the plaintext exists only in the returned pair.
  storage::insert_token(db, digest(pair.access_token), "access", session_id, now + s.access_token_ttl);
  storage::insert_token(db, digest(pair.refresh_token), "refresh", session_id, now + s.refresh_token_ttl);
}

}  // namespace

TokenPair open_session(storage::Database& db, const ServiceSettings& s, const std::string& user_id) {
  TokenPair pair;
  storage::Transaction tx(db);
  auto session_id = new_id();
  // Session row and tokens go in one transaction, so no session is stored without its tokens.
  storage::insert_session(db, session_id, user_id, now_iso());
  add_token_pair(db, s, session_id, pair);
  tx.commit();
  return pair;
}

SignIn sign_in(storage::Database& db, const ServiceSettings& s, const std::string& raw_email,
               const std::string& password) {
  auto email = lower(raw_email);
  auto now = now_seconds();
  // Lockout is keyed by email, not user, so it is checked before the lookup and also applies to
  // addresses with no account.
  auto failures = storage::login_failures(db, email);
  if (failures.locked_until > now)
    throw ApiError::too_many("Too many failed sign-in attempts. Try again in " +
                             minutes_text(failures.locked_until - now) + ".");
  auto user = storage::find_user_by_email(db, email);
  // The comma expression verifies against the decoy hash for its timing and then yields false.
  bool good = user ? verify_password(user->password_hash, password) : (verify_password(decoy_hash(), password), false);
  if (!good) {
    note_failure(db, s, email, now);
    throw ApiError::unauthorized("Invalid email or password.");
  }
  // Status is checked only after a correct password, so the disabled message is never shown to
  // someone who guessed wrong.
  if (user->status != "active")
    throw ApiError::forbidden("This account has been disabled. Ask your business owner to enable it.");
  // A write is made only when failures are on record, so ordinary sign-ins stay read-only until
  // the session is opened.
  if (failures.failures > 0) {
    storage::Transaction tx(db);
    storage::clear_login_failures(db, email);
    tx.commit();
  }
  return SignIn{open_session(db, s, user->id), *user};
}

TokenPair refresh_session(storage::Database& db, const ServiceSettings& s, const std::string& user_id,
                          const std::string& refresh_token) {
  auto hash = digest(refresh_token);
  auto now = now_seconds();
  storage::Transaction tx(db);
  auto record = storage::find_refresh(db, hash);
  // A token belonging to another user is treated exactly like an unknown one.
  if (!record || record->user_id != user_id) throw ApiError::unauthorized("Invalid refresh token.");
  if (record->session_revoked) throw ApiError::unauthorized("This session has ended. Please sign in again.");
  // A token already used, or one that spend_refresh does not mark as spent, revokes the whole
  // session; the revoke is committed before throwing so it survives the error.
  if (record->used || !storage::spend_refresh(db, hash, now)) {
    storage::revoke_session(db, record->session_id);
    tx.commit();
    throw ApiError::unauthorized("This refresh token was already used; the session has been closed. Please sign in again.");
  }
  // Expiry is tested only after the spend, so an expired token is still consumed.
  if (record->expires_at <= now) throw ApiError::unauthorized("This session has expired. Please sign in again.");
  auto user = storage::find_user_by_id(db, record->user_id);
  if (!user || user->status != "active") throw ApiError::unauthorized("This account has been disabled.");
  TokenPair pair;
  add_token_pair(db, s, record->session_id, pair);
  tx.commit();
  return pair;
}

void send_reset_code(storage::Database& db, const ServiceSettings& s, mail::Mailer& mailer, const std::string& email) {
  auto user = storage::find_user_by_email(db, lower(email));
  // Unknown or inactive addresses return without error, giving the caller the same outcome either
  // way.
  if (!user || user->status != "active") return;
  auto code = six_digit_code();
  {
    storage::Transaction tx(db);
    // Only the code's digest is stored, and it is committed before the mail goes out, so the code
    // is valid by the time it arrives.
    storage::put_reset_code(db, user->id, code_digest(user->id, code), now_seconds() + s.reset_code_ttl);
    tx.commit();
  }
  mailer.send({user->email, "Your Kudiro verification code",
               "Hello " + user->name + ",\n\nYour verification code is " + code + ".\nIt expires in " +
                   minutes_text(s.reset_code_ttl) +
                   ".\n\nIf you did not ask to reset your password, you can ignore this message.\n"});
}

namespace {

// Checks the code inside the caller's transaction; a wrong code is counted and committed.
storage::UserRow checked_code(storage::Database& db, const ServiceSettings& s, storage::Transaction& tx,
                              const std::string& email, const std::string& code) {
  const std::string invalid = "Invalid or expired code";
  auto user = storage::find_user_by_email(db, lower(email));
  if (!user) throw ApiError::bad_request(invalid);
  auto stored = storage::find_reset_code(db, user->id);
  if (!stored) throw ApiError::bad_request(invalid);
  // An expired code is deleted and committed, so the next try finds no code and gets the generic
  // message.
  if (stored->expires_at <= now_seconds()) {
    storage::delete_reset_code(db, user->id);
    tx.commit();
    throw ApiError::bad_request("The code has expired. Please request a new one.");
  }
  // With the default 5 tries, once five wrong codes are counted even the right code is refused
  // until a new one is requested.
  if (stored->attempts >= s.reset_code_tries)
    throw ApiError::too_many("Too many wrong codes. Please request a new one.");
  // Each wrong code is counted and committed before the throw, so the count survives the failed
  // request.
  if (!same_digest(stored->code_hash, code_digest(user->id, code))) {
    storage::count_reset_attempt(db, user->id);
    tx.commit();
    throw ApiError::bad_request(invalid);
  }
  return *user;
}

}  // namespace

void check_reset_code(storage::Database& db, const ServiceSettings& s, const std::string& email,
                      const std::string& code) {
  storage::Transaction tx(db);
  // Success is never committed, so a correct check leaves the code and its attempt count as they
  // were.
  checked_code(db, s, tx, email, code);
}

storage::UserRow reset_password(storage::Database& db, const ServiceSettings& s, const std::string& email,
                                const std::string& code, const std::string& new_password) {
  if (new_password.size() < kMinPasswordLength)
    throw ApiError::invalid({"password must be at least 8 characters"});
  auto hash = hash_password(new_password);  // slow: outside the transaction
  storage::Transaction tx(db);
  // The code is re-checked here inside the write transaction, so the password, code deletion and
  // session revocation all rest on the same check.
  auto user = checked_code(db, s, tx, email, code);
  storage::set_password_hash(db, user.id, hash, now_iso());
  storage::delete_reset_code(db, user.id);
  // Revoking every session makes tokens issued before the reset stop working; clearing failures
  // lifts any sign-in lock on the address.
  storage::revoke_user_sessions(db, user.id);
  storage::clear_login_failures(db, lower(user.email));
  tx.commit();
  return user;
}

RegisteredBusiness register_business(storage::Database& db, mail::Mailer& mailer, const NewBusiness& in) {
  auto owner_email = lower(in.owner_email);
  // The duplicate check runs before the slow password hash and the transaction.
  if (storage::find_user_by_email(db, owner_email))
    throw ApiError::conflict("An account with the email " + owner_email + " already exists.");
  // An empty password means one is generated and mailed to the owner after commit.
  bool generated = in.owner_password.empty();
  auto password = generated ? generate_password() : in.owner_password;
  auto hash = hash_password(password);
  auto now = now_iso();

  RegisteredBusiness out;
  storage::Transaction tx(db);
  std::optional<std::string> referrer;
  // With no referral code the referrer stays empty and no signup row is written.
  if (!in.referral_code.empty()) referrer = referrer_of_code(db, in.referral_code);
  storage::BusinessRow b;
  b.id = new_id();
  b.name = in.business_name;
  b.email = lower(in.business_email);
  b.phone = in.business_phone;
  b.address = in.business_address;
  b.business_type = in.business_type;
  b.contact_email = b.email;
  b.contact_phone = b.phone;
  b.created_at = b.updated_at = now;
  storage::insert_business(db, b);

  // The branch's second field falls back to "Main" when the business gave no address.
  storage::BranchRow branch{new_id(), b.id, "Main Branch", in.business_address.empty() ? "Main" : in.business_address,
                            in.business_address, in.business_phone, b.email, "active", now, now};
  storage::insert_branch(db, branch);

  storage::UserRow owner;
  owner.id = new_id();
  owner.business_id = b.id;
  owner.name = in.owner_name;
  owner.email = owner_email;
  owner.role = "BUSINESS_OWNER";
  owner.status = "active";
  owner.password_hash = hash;
  owner.created_at = owner.updated_at = now;
  storage::insert_user(db, owner);
  if (referrer)
    storage::insert_signup(db, {new_id(), *referrer, owner.id, b.id, owner.name, owner.email, owner.role, owner.status, now});
  tx.commit();

  // Mail is sent only after commit, so a temporary password is never mailed for a business that
  // was not stored.
  if (generated) {
    mailer.send({owner.email, "Welcome to Kudiro — your temporary password",
                 "Hello " + owner.name + ",\n\nYour business " + b.name +
                     " is ready on Kudiro.\nSign in with this email address and the temporary password: " + password +
                     "\n\nPlease change it after signing in.\n"});
  }
  out.business_id = b.id;
  out.branch_id = branch.id;
  out.owner = owner;
  return out;
}

}  // namespace kudiro::domain
