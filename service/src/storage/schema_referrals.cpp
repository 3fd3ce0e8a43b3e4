/*
 * Sets up referral payouts and business payment methods as migrations 550 to 552, each a version,
 * a description and one SQL script. With foreign keys enforced, deleting a user removes their
 * referral code, the sign-ups and commissions they referred, their payout account, withdrawals and
 * lookups. A sign-up that names them as the new user keeps its row, with user_id set to null.
 * Deleting a business nulls business_id on sign-ups and commissions; commissions still carry
 * business_name, so they keep showing whose plan earned them.
 */
#include "storage/schema.hpp"

namespace kudiro::storage {

// Withdrawals copy the bank name, code, account number and account name into their own row rather
// than pointing at user_bank_details, so a user who later changes their payout account leaves
// earlier withdrawals showing where they were sent. bank_directory holds at most one account name
// per bank code and account number.
std::vector<Migration> referrals_migrations() {
  // The partial unique index on payment_methods lets a business have any number of rows with
  // is_default 0 but only one with 1. If method A is the default, inserting or updating method B
  // with is_default 1 fails until A is set to 0 first. Each method's extra details live in
  // payment_method_fields as one value per name, and they are removed along with the method.
  return {
      {550, "referral codes, sign-ups, commission configurations and commissions", R"SQL(
CREATE TABLE referral_codes (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  code TEXT NOT NULL UNIQUE,
  created_at TEXT NOT NULL
);
CREATE TABLE referral_signups (
  id TEXT PRIMARY KEY,
  referrer_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  user_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  business_id TEXT REFERENCES businesses(id) ON DELETE SET NULL,
  name TEXT NOT NULL,
  email TEXT NOT NULL,
  role TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'active',
  created_at TEXT NOT NULL
);
CREATE INDEX referral_signups_by_referrer ON referral_signups (referrer_id, created_at);
CREATE TABLE commission_configs (
  id TEXT PRIMARY KEY,
  referral_type TEXT NOT NULL,
  is_active INTEGER NOT NULL,
  percentage DOUBLE PRECISION NOT NULL DEFAULT 0,
  fixed_amount DOUBLE PRECISION NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE commissions (
  id TEXT PRIMARY KEY,
  referrer_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  business_id TEXT REFERENCES businesses(id) ON DELETE SET NULL,
  business_name TEXT NOT NULL,
  plan_type TEXT NOT NULL,
  iteration INTEGER,
  amount DOUBLE PRECISION NOT NULL CHECK (amount > 0),
  status TEXT NOT NULL CHECK (status IN ('AVAILABLE', 'ON_HOLD')),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX commissions_by_referrer ON commissions (referrer_id, created_at);
)SQL"},
      {551, "payout accounts, withdrawals, the account directory and lookup counts", R"SQL(
CREATE TABLE user_bank_details (
  user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  bank_name TEXT NOT NULL,
  bank_code TEXT NOT NULL,
  account_number TEXT NOT NULL,
  account_name TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE withdrawals (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  amount DOUBLE PRECISION NOT NULL CHECK (amount > 0),
  status TEXT NOT NULL CHECK (status IN ('PENDING', 'COMPLETED', 'REJECTED')),
  bank_name TEXT NOT NULL,
  bank_code TEXT NOT NULL,
  account_number TEXT NOT NULL,
  account_name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX withdrawals_by_user ON withdrawals (user_id, created_at);
CREATE INDEX withdrawals_by_status ON withdrawals (status, created_at);
CREATE TABLE bank_directory (
  bank_code TEXT NOT NULL,
  account_number TEXT NOT NULL,
  account_name TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (bank_code, account_number)
);
CREATE TABLE account_lookups (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  at_ms BIGINT NOT NULL
);
CREATE INDEX account_lookups_by_user ON account_lookups (user_id, at_ms);
)SQL"},
      {552, "business payment methods", R"SQL(
CREATE TABLE payment_methods (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  type TEXT NOT NULL CHECK (type IN ('nigerian_bank', 'international_bank', 'tag_payment', 'wallet', 'custom')),
  currency TEXT NOT NULL,
  is_default INTEGER NOT NULL DEFAULT 0,
  label TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX payment_methods_by_business ON payment_methods (business_id, created_at);
CREATE UNIQUE INDEX payment_methods_one_default ON payment_methods (business_id) WHERE is_default = 1;
CREATE TABLE payment_method_fields (
  method_id TEXT NOT NULL REFERENCES payment_methods(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (method_id, name)
);
)SQL"},
  };
}

}  // namespace kudiro::storage
