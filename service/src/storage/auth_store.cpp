/*
 * Keeps sign-in state in SQL tables: sessions, the token digests that point at them, one password
 * reset code per user and the sign-in failures per email. A session is written with insert_session
 * before insert_token can point a token at it. An access token leads through its session to the
 * user in find_live_access, while a refresh token is read with find_refresh and then spent once
 * with spend_refresh. delete_expired_tokens drops expired tokens first and then every session left
 * without any token, so a session lives only as long as one of its tokens.
 */
#include "storage/auth_store.hpp"

namespace kudiro::storage {

void insert_session(Database& db, const std::string& session_id, const std::string& user_id, const std::string& now) {
  db.prepare("INSERT INTO auth_sessions (id, user_id, created_at) VALUES (?1, ?2, ?3)")
      .args(session_id, user_id, now)
      .run();
}

void insert_token(Database& db, const std::string& token_hash, const std::string& kind, const std::string& session_id,
                  std::int64_t expires_at) {
  db.prepare("INSERT INTO auth_tokens (token_hash, kind, session_id, expires_at) VALUES (?1, ?2, ?3, ?4)")
      .args(token_hash, kind, session_id, expires_at)
      .run();
}

// Live means three things at once: the kind is 'access', expires_at is strictly after now, and the
// session's revoked flag is 0. The user's role and status come back unchecked, so the caller
// judges them.
std::optional<AccessGrant> find_live_access(Database& db, const std::string& token_hash, std::int64_t now) {
  auto q = db.prepare(
      "SELECT u.id, u.business_id, u.role, u.status, s.id, u.branch_id FROM auth_tokens t"
      " JOIN auth_sessions s ON s.id = t.session_id JOIN users u ON u.id = s.user_id"
      " WHERE t.token_hash = ?1 AND t.kind = 'access' AND t.expires_at > ?2 AND s.revoked = 0");
  q.args(token_hash, now);
  if (!q.step()) return std::nullopt;
  return AccessGrant{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.opt_text(5)};
}

// Unlike find_live_access, this returns the token whether it is expired, spent or revoked, and the
// caller decides. A digest stored under kind 'access' is not found here.
std::optional<RefreshRecord> find_refresh(Database& db, const std::string& token_hash) {
  auto q = db.prepare(
      "SELECT s.id, s.user_id, t.expires_at, t.used_at IS NOT NULL, s.revoked FROM auth_tokens t"
      " JOIN auth_sessions s ON s.id = t.session_id WHERE t.token_hash = ?1 AND t.kind = 'refresh'");
  q.args(token_hash);
  if (!q.step()) return std::nullopt;
  return RefreshRecord{q.text(0), q.text(1), q.i64(2), q.i64(3) != 0, q.i64(4) != 0};
}

// The update only matches while used_at is still NULL. So of two requests spending the same token,
// only the first changes a row, and the second sees 0 changes and gets false.
bool spend_refresh(Database& db, const std::string& token_hash, std::int64_t now) {
  db.prepare("UPDATE auth_tokens SET used_at = ?2 WHERE token_hash = ?1 AND used_at IS NULL")
      .args(token_hash, now)
      .run();
  return db.changes() == 1;
}

// Tokens stay in place. find_live_access stops honouring them because it checks s.revoked.
void revoke_session(Database& db, const std::string& session_id) {
  db.prepare("UPDATE auth_sessions SET revoked = 1 WHERE id = ?1").args(session_id).run();
}

void revoke_user_sessions(Database& db, const std::string& user_id) {
  db.prepare("UPDATE auth_sessions SET revoked = 1 WHERE user_id = ?1").args(user_id).run();
}

// A token with expires_at equal to now is deleted, which matches the strict > in find_live_access.
// Tokens go first so that a session whose last token just expired is removed in the same call.
void delete_expired_tokens(Database& db, std::int64_t now) {
  // Spent refresh tokens are kept while they could still be presented, so reuse is noticed.
  db.prepare("DELETE FROM auth_tokens WHERE expires_at <= ?1").args(now).run();
  db.prepare(
        "DELETE FROM auth_sessions WHERE NOT EXISTS (SELECT 1 FROM auth_tokens t WHERE t.session_id = auth_sessions.id)")
      .run();
}

// The upsert keeps one code per user: a new code replaces the old one, with its expiry, and sets
// attempts back to 0.
void put_reset_code(Database& db, const std::string& user_id, const std::string& code_hash, std::int64_t expires_at) {
  db.prepare(
        "INSERT INTO password_codes (user_id, code_hash, expires_at, attempts) VALUES (?1, ?2, ?3, 0)"
        " ON CONFLICT (user_id) DO UPDATE SET code_hash = excluded.code_hash, expires_at = excluded.expires_at,"
        " attempts = 0")
      .args(user_id, code_hash, expires_at)
      .run();
}

std::optional<ResetCode> find_reset_code(Database& db, const std::string& user_id) {
  auto q = db.prepare("SELECT code_hash, expires_at, attempts FROM password_codes WHERE user_id = ?1");
  q.args(user_id);
  if (!q.step()) return std::nullopt;
  // Attempts are stored as a 64-bit value and narrowed to int here.
  return ResetCode{q.text(0), q.i64(1), static_cast<int>(q.i64(2))};
}

// When the user has no code row, nothing is updated.
void count_reset_attempt(Database& db, const std::string& user_id) {
  db.prepare("UPDATE password_codes SET attempts = attempts + 1 WHERE user_id = ?1").args(user_id).run();
}

void delete_reset_code(Database& db, const std::string& user_id) {
  db.prepare("DELETE FROM password_codes WHERE user_id = ?1").args(user_id).run();
}

// No row gives the default LoginFailures: zero failures, window_start 0 and locked_until 0.
LoginFailures login_failures(Database& db, const std::string& email) {
  auto q = db.prepare("SELECT failures, window_start, locked_until FROM login_failures WHERE email = ?1");
  q.args(email);
  if (!q.step()) return {};
  return LoginFailures{static_cast<int>(q.i64(0)), q.i64(1), q.i64(2)};
}

// The whole row is written as given, so the caller computes the new counts and times.
void put_login_failures(Database& db, const std::string& email, const LoginFailures& f) {
  db.prepare(
        "INSERT INTO login_failures (email, failures, window_start, locked_until) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT (email) DO UPDATE SET failures = excluded.failures, window_start = excluded.window_start,"
        " locked_until = excluded.locked_until")
      .args(email, f.failures, f.window_start, f.locked_until)
      .run();
}

void clear_login_failures(Database& db, const std::string& email) {
  db.prepare("DELETE FROM login_failures WHERE email = ?1").args(email).run();
}

}  // namespace kudiro::storage
