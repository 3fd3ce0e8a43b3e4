#pragma once
// Sessions and their tokens, password reset codes and sign-in failures. Tokens and codes are
// stored only as digests.
#include <cstdint>
#include <optional>
#include <string>

#include "storage/database.hpp"

namespace kudiro::storage {

void insert_session(Database& db, const std::string& session_id, const std::string& user_id, const std::string& now);
void insert_token(Database& db, const std::string& token_hash, const std::string& kind, const std::string& session_id,
                  std::int64_t expires_at);

// What an access token stands for, when it is live: unexpired, its session not revoked.
struct AccessGrant {
  std::string user_id, business_id, role, status, session_id;
  std::optional<std::string> branch_id;
};
std::optional<AccessGrant> find_live_access(Database& db, const std::string& token_hash, std::int64_t now);

struct RefreshRecord {
  std::string session_id, user_id;
  std::int64_t expires_at = 0;
  bool used = false;
  bool session_revoked = false;
};
std::optional<RefreshRecord> find_refresh(Database& db, const std::string& token_hash);
// Spends a refresh token; false when it had been spent already (by a concurrent request too).
bool spend_refresh(Database& db, const std::string& token_hash, std::int64_t now);
void revoke_session(Database& db, const std::string& session_id);
void revoke_user_sessions(Database& db, const std::string& user_id);
void delete_expired_tokens(Database& db, std::int64_t now);

struct ResetCode {
  std::string code_hash;
  std::int64_t expires_at = 0;
  int attempts = 0;
};
void put_reset_code(Database& db, const std::string& user_id, const std::string& code_hash, std::int64_t expires_at);
std::optional<ResetCode> find_reset_code(Database& db, const std::string& user_id);
void count_reset_attempt(Database& db, const std::string& user_id);
void delete_reset_code(Database& db, const std::string& user_id);

struct LoginFailures {
  int failures = 0;
  std::int64_t window_start = 0;
  std::int64_t locked_until = 0;
};
LoginFailures login_failures(Database& db, const std::string& email);
void put_login_failures(Database& db, const std::string& email, const LoginFailures& f);
void clear_login_failures(Database& db, const std::string& email);

}  // namespace kudiro::storage
