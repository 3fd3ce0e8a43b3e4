#pragma once
// Sign-in, token rotation, password recovery and registration: the account rules, over the
// storage layer, without HTTP. Refusals are ApiErrors carrying the status the API answers.
#include <optional>
#include <string>

#include "app/settings.hpp"
#include "mail/mailer.hpp"
#include "storage/database.hpp"
#include "storage/user_store.hpp"

namespace kudiro::domain {

struct TokenPair {
  std::string access_token, refresh_token;
};

struct SignIn {
  TokenPair tokens;
  storage::UserRow user;
};

// 401 for a wrong address or password, 429 while the address is locked out after repeated
// failures, 403 for a disabled account (only once the password was right).
SignIn sign_in(storage::Database& db, const ServiceSettings& s, const std::string& email, const std::string& password);

// Spends the refresh token and hands out a new pair in the same session. A token presented a
// second time closes its session (someone else may hold a copy).
TokenPair refresh_session(storage::Database& db, const ServiceSettings& s, const std::string& user_id,
                          const std::string& refresh_token);

// Mails a six-digit code when the address belongs to an active account; says nothing either way.
void send_reset_code(storage::Database& db, const ServiceSettings& s, mail::Mailer& mailer, const std::string& email);
// Checks a code without spending it; wrong codes count against its tries.
void check_reset_code(storage::Database& db, const ServiceSettings& s, const std::string& email,
                      const std::string& code);
// Sets the new password, spends the code, closes every session of the account. Returns the user.
storage::UserRow reset_password(storage::Database& db, const ServiceSettings& s, const std::string& email,
                                const std::string& code, const std::string& new_password);

struct NewBusiness {
  std::string business_name, business_email, business_phone, business_address, business_type;
  std::string owner_name, owner_email;
  std::string owner_password;  // empty: generate one and mail it to the owner
  std::string referral_code;   // empty: registered without one
};
struct RegisteredBusiness {
  std::string business_id, branch_id;
  storage::UserRow owner;
};
// 409 when the owner's address already signs in somewhere; 400 for a referral code nobody has.
RegisteredBusiness register_business(storage::Database& db, mail::Mailer& mailer, const NewBusiness& input);

// Opens a session with a fresh token pair (used by sign-in).
TokenPair open_session(storage::Database& db, const ServiceSettings& s, const std::string& user_id);

inline constexpr std::size_t kMinPasswordLength = 8;

}  // namespace kudiro::domain
