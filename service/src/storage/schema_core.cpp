/*
 * Creates the core tables in versions 1–3: businesses with their branches, users and per-user
 * permission grants; sign-in sessions, access and refresh tokens, password reset codes and failed
 * sign-in counts; and the audit log and kept documents. Removing a business is declared to cascade
 * to its branches, users, audit entries and documents. A user's removal cascades to its
 * permissions, sessions and reset code, and a session's to its tokens, while removing a branch
 * only clears users.branch_id.
 */
#include "storage/schema.hpp"

namespace kudiro::storage {

// Versions 1–3 of the core range 1–99. Tables in other versions, such as catalog_items in 500 and
// audit_entries in 600, reference businesses(id) and so rely on version 1. Emails in users and
// login_failures compare without case, so 'A@x' and 'a@x' are one user and share one failure row.
std::vector<Migration> core_migrations() {
  // business_type only accepts 'POS', 'CORPORATE' and 'FASHION'. user_permissions holds one
  // granted flag per user and permission pair, password_codes holds at most one code per user, and
  // auth_tokens only accepts the kinds 'access' and 'refresh'. The audit_logs table of version 3
  // is the one that version 600 copies from and then drops.
  return {
      {1, "businesses, branches, users and permissions", R"SQL(
CREATE TABLE businesses (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  email TEXT NOT NULL,
  phone TEXT NOT NULL,
  address TEXT NOT NULL DEFAULT '',
  business_type TEXT NOT NULL CHECK (business_type IN ('POS', 'CORPORATE', 'FASHION')),
  logo TEXT NOT NULL DEFAULT '',
  owner_signature TEXT NOT NULL DEFAULT '',
  website TEXT NOT NULL DEFAULT '',
  contact_email TEXT NOT NULL DEFAULT '',
  contact_phone TEXT NOT NULL DEFAULT '',
  brand_colors TEXT NOT NULL DEFAULT '',
  bank_name TEXT NOT NULL DEFAULT '',
  bank_code TEXT NOT NULL DEFAULT '',
  account_number TEXT NOT NULL DEFAULT '',
  account_name TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE branches (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_name TEXT NOT NULL,
  location TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'active',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX branches_by_business ON branches (business_id, created_at);
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  email TEXT NOT NULL COLLATE NOCASE UNIQUE,
  phone TEXT NOT NULL DEFAULT '',
  role TEXT NOT NULL,
  branch_id TEXT REFERENCES branches(id) ON DELETE SET NULL,
  status TEXT NOT NULL DEFAULT 'active',
  password_hash TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX users_by_business ON users (business_id, created_at);
CREATE INDEX users_by_branch ON users (branch_id);
CREATE TABLE user_permissions (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  permission TEXT NOT NULL,
  granted INTEGER NOT NULL,
  PRIMARY KEY (user_id, permission)
) WITHOUT ROWID;
)SQL"},
      {2, "sessions, tokens, reset codes and sign-in failures", R"SQL(
CREATE TABLE auth_sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX auth_sessions_by_user ON auth_sessions (user_id);
CREATE TABLE auth_tokens (
  token_hash TEXT PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('access', 'refresh')),
  session_id TEXT NOT NULL REFERENCES auth_sessions(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL,
  used_at INTEGER
) WITHOUT ROWID;
CREATE INDEX auth_tokens_by_session ON auth_tokens (session_id);
CREATE TABLE password_codes (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  code_hash TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE login_failures (
  email TEXT PRIMARY KEY COLLATE NOCASE,
  failures INTEGER NOT NULL,
  window_start INTEGER NOT NULL,
  locked_until INTEGER NOT NULL DEFAULT 0
);
)SQL"},
      {3, "audit log and kept documents", R"SQL(
CREATE TABLE audit_logs (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  user_id TEXT,
  user_name TEXT,
  user_email TEXT,
  action TEXT NOT NULL,
  module TEXT NOT NULL,
  branch_id TEXT,
  branch_name TEXT,
  ip_address TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX audit_logs_by_business ON audit_logs (business_id);
CREATE TABLE documents (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  collection TEXT NOT NULL,
  doc_id TEXT NOT NULL,
  body TEXT NOT NULL,
  created_by TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (business_id, collection, doc_id)
);
)SQL"},
  };
}

}  // namespace kudiro::storage
