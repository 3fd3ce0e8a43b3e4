/*
 * Reads and writes the referral tables through prepared statements with numbered parameters: each
 * user's code, the signups made with it, commission configurations and commissions. Each function
 * prepares one statement, binds its arguments, then runs it or steps through its rows. The
 * commission readers share one column list and one row reader, so their column positions stay in
 * step.
 */
#include "storage/referrals_store.hpp"

namespace kudiro::storage {
namespace {

// The column order here fixes the positions read_commission reads, 0 to 9; a column added or moved
// must change in both.
constexpr const char* kCommissionSelect =
    "SELECT id, referrer_id, business_id, business_name, plan_type, iteration, amount, status, created_at,"
    " updated_at FROM commissions";

CommissionRow read_commission(const Stmt& q) {
  CommissionRow c;
  c.id = q.text(0);
  c.referrer_id = q.text(1);
  c.business_id = q.opt_text(2);
  c.business_name = q.text(3);
  c.plan_type = q.text(4);
  // A NULL iteration leaves the optional unset, so a missing iteration is told apart from zero.
  if (!q.is_null(5)) c.iteration = q.i64(5);
  c.amount = q.f64(6);
  c.status = q.text(7);
  c.created_at = q.text(8);
  c.updated_at = q.text(9);
  return c;
}

}  // namespace

std::optional<std::string> find_referral_code(Database& db, const std::string& user_id) {
  auto q = db.prepare("SELECT code FROM referral_codes WHERE user_id = ?1");
  q.args(user_id);
  if (!q.step()) return std::nullopt;
  return q.text(0);
}

// ON CONFLICT DO NOTHING with no target turns a collision on any unique column into a no-op, so
// changes() of 0 tells the caller this insert did not happen.
bool insert_referral_code(Database& db, const std::string& user_id, const std::string& code, const std::string& now) {
  db.prepare("INSERT INTO referral_codes (user_id, code, created_at) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING")
      .args(user_id, code, now)
      .run();
  return db.changes() > 0;
}

std::optional<std::string> find_code_owner(Database& db, const std::string& code) {
  // The code is compared exactly, so the caller passes it in the case it was stored in.
  auto q = db.prepare("SELECT user_id FROM referral_codes WHERE code = ?1");
  q.args(code);
  if (!q.step()) return std::nullopt;
  return q.text(0);
}

void insert_signup(Database& db, const SignupRow& s) {
  db.prepare(
        "INSERT INTO referral_signups (id, referrer_id, user_id, business_id, name, email, role, status, created_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
      .args(s.id, s.referrer_id, s.user_id, s.business_id, s.name, s.email, s.role, s.status, s.created_at)
      .run();
}

std::vector<SignupRow> list_signups(Database& db, const std::string& referrer_id) {
  // The LEFT JOIN keeps signups with no user row; COALESCE shows the account's current status when
  // it exists and the stored status otherwise, and id breaks ties in created_at.
  auto q = db.prepare(
      "SELECT s.id, s.referrer_id, s.user_id, s.business_id, s.name, s.email, s.role, COALESCE(u.status, s.status),"
      " s.created_at FROM referral_signups s LEFT JOIN users u ON u.id = s.user_id"
      " WHERE s.referrer_id = ?1 ORDER BY s.created_at DESC, s.id DESC");
  q.args(referrer_id);
  std::vector<SignupRow> out;
  while (q.step()) {
    SignupRow s;
    s.id = q.text(0);
    s.referrer_id = q.text(1);
    s.user_id = q.opt_text(2);
    s.business_id = q.opt_text(3);
    s.name = q.text(4);
    s.email = q.text(5);
    s.role = q.text(6);
    s.status = q.text(7);
    s.created_at = q.text(8);
    out.push_back(std::move(s));
  }
  return out;
}

void insert_commission_config(Database& db, const CommissionConfigRow& c) {
  db.prepare(
        "INSERT INTO commission_configs (id, referral_type, is_active, percentage, fixed_amount, created_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .args(c.id, c.referral_type, c.is_active, c.percentage, c.fixed_amount, c.created_at)
      .run();
}

std::vector<CommissionConfigRow> list_commission_configs(Database& db) {
  auto q = db.prepare(
      "SELECT id, referral_type, is_active, percentage, fixed_amount, created_at FROM commission_configs"
      " ORDER BY created_at, id");
  std::vector<CommissionConfigRow> out;
  while (q.step())
    out.push_back({q.text(0), q.text(1), q.i64(2) != 0, q.f64(3), q.f64(4), q.text(5)});
  return out;
}

void insert_commission(Database& db, const CommissionRow& c) {
  db.prepare(
        "INSERT INTO commissions (id, referrer_id, business_id, business_name, plan_type, iteration, amount, status,"
        " created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
      .args(c.id, c.referrer_id, c.business_id, c.business_name, c.plan_type, c.iteration, c.amount, c.status,
            c.created_at, c.updated_at)
      .run();
}

std::vector<CommissionRow> list_commissions(Database& db, const std::string& referrer_id, std::int64_t limit,
                                            std::int64_t offset) {
  // Built once on the first call and reused; id breaks ties in created_at so pages do not overlap.
  static const std::string sql =
      std::string(kCommissionSelect) + " WHERE referrer_id = ?1 ORDER BY created_at DESC, id DESC LIMIT ?2 OFFSET ?3";
  auto q = db.prepare(sql);
  q.args(referrer_id, limit, offset);
  std::vector<CommissionRow> out;
  while (q.step()) out.push_back(read_commission(q));
  return out;
}

std::int64_t count_commissions(Database& db, const std::string& referrer_id) {
  auto q = db.prepare("SELECT COUNT(*) FROM commissions WHERE referrer_id = ?1");
  q.args(referrer_id);
  return q.step() ? q.i64(0) : 0;
}

std::optional<CommissionRow> find_commission(Database& db, const std::string& id) {
  static const std::string sql = std::string(kCommissionSelect) + " WHERE id = ?1";
  auto q = db.prepare(sql);
  q.args(id);
  if (!q.step()) return std::nullopt;
  return read_commission(q);
}

bool release_commission(Database& db, const std::string& id, const std::string& now) {
  // The status test makes a release happen once: a second call, or one on an unknown id, changes
  // no row and returns false.
  db.prepare("UPDATE commissions SET status = 'AVAILABLE', updated_at = ?2 WHERE id = ?1 AND status = 'ON_HOLD'")
      .args(id, now)
      .run();
  return db.changes() > 0;
}

CommissionTotals commission_totals(Database& db, const std::string& referrer_id) {
  // COALESCE gives 0 when the referrer has none. Each business counts once, by id or by name when
  // the id is NULL; rows that are not AVAILABLE give NULL, which COUNT DISTINCT skips. Example:
  // AVAILABLE rows for ids A, A and a NULL id named Shop count 2.
  auto q = db.prepare(
      "SELECT COALESCE(SUM(CASE WHEN status = 'AVAILABLE' THEN amount ELSE 0 END), 0),"
      " COALESCE(SUM(CASE WHEN status = 'ON_HOLD' THEN amount ELSE 0 END), 0), COALESCE(SUM(amount), 0),"
      " COUNT(DISTINCT CASE WHEN status = 'AVAILABLE' THEN COALESCE(business_id, business_name) END)"
      " FROM commissions WHERE referrer_id = ?1");
  q.args(referrer_id);
  CommissionTotals t;
  if (q.step()) {
    t.available = q.f64(0);
    t.on_hold = q.f64(1);
    t.earned = q.f64(2);
    t.paying_businesses = q.i64(3);
  }
  return t;
}

std::vector<ReferredBusiness> find_referred_businesses(Database& db, const std::string& referrer_id,
                                                       const std::string& name) {
  auto q = db.prepare(
      "SELECT DISTINCT b.id, b.name FROM referral_signups s JOIN businesses b ON b.id = s.business_id"
      " WHERE s.referrer_id = ?1 AND LOWER(b.name) = LOWER(?2) ORDER BY b.id");
  q.args(referrer_id, name);
  std::vector<ReferredBusiness> out;
  while (q.step()) out.push_back({q.text(0), q.text(1)});
  return out;
}

std::int64_t count_business_commissions(Database& db, const std::string& referrer_id, const std::string& business_id) {
  auto q = db.prepare("SELECT COUNT(*) FROM commissions WHERE referrer_id = ?1 AND business_id = ?2");
  q.args(referrer_id, business_id);
  return q.step() ? q.i64(0) : 0;
}

}  // namespace kudiro::storage
