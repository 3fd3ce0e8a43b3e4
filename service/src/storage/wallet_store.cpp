/*
 * Reads and writes a user's payout account, withdrawal requests, the account-holder directory and
 * lookup records. Each function prepares one SQL statement, binds values by position with args,
 * and then either runs it once or steps through its rows. The withdrawal reads share
 * kWithdrawalSelect and read_withdrawal, so the column order and the indices must change together.
 * Status drives the balance: settle_withdrawal moves only PENDING rows, and committed_withdrawals
 * sums PENDING and COMPLETED ones.
 */
#include "storage/wallet_store.hpp"

namespace kudiro::storage {
namespace {

// The inner join drops any withdrawal whose user_id has no users row, so such a request is missing
// from every listing and from find_withdrawal.
constexpr const char* kWithdrawalSelect =
    "SELECT w.id, w.user_id, w.amount, w.status, w.bank_name, w.bank_code, w.account_number, w.account_name,"
    " w.created_at, w.updated_at, u.email FROM withdrawals w JOIN users u ON u.id = w.user_id";

// Indices 0–9 are the withdrawals columns in kWithdrawalSelect's order, and 10 is the joined
// email. Call this only after step() has returned true.
WithdrawalRow read_withdrawal(const Stmt& q) {
  WithdrawalRow w;
  w.id = q.text(0);
  w.user_id = q.text(1);
  w.amount = q.f64(2);
  w.status = q.text(3);
  w.account.bank_name = q.text(4);
  w.account.bank_code = q.text(5);
  w.account.account_number = q.text(6);
  w.account.account_name = q.text(7);
  w.created_at = q.text(8);
  w.updated_at = q.text(9);
  w.user_email = q.text(10);
  return w;
}

}  // namespace

// No row for the user gives nullopt. save_bank_details upserts on user_id, so at most one row is
// expected.
std::optional<BankDetailsRow> find_bank_details(Database& db, const std::string& user_id) {
  auto q = db.prepare(
      "SELECT bank_name, bank_code, account_number, account_name, updated_at FROM user_bank_details"
      " WHERE user_id = ?1");
  q.args(user_id);
  if (!q.step()) return std::nullopt;
  return BankDetailsRow{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4)};
}

// A second save for the same user replaces every field, updated_at included, instead of adding a
// row. ON CONFLICT (user_id) needs a unique constraint on that column.
void save_bank_details(Database& db, const std::string& user_id, const BankDetailsRow& b) {
  db.prepare(
        "INSERT INTO user_bank_details (user_id, bank_name, bank_code, account_number, account_name, updated_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (user_id) DO UPDATE SET bank_name = excluded.bank_name,"
        " bank_code = excluded.bank_code, account_number = excluded.account_number,"
        " account_name = excluded.account_name, updated_at = excluded.updated_at")
      .args(user_id, b.bank_name, b.bank_code, b.account_number, b.account_name, b.updated_at)
      .run();
}

// The account is copied into the withdrawal's own columns, so later calls to save_bank_details
// leave the payout account of an existing request unchanged.
void insert_withdrawal(Database& db, const WithdrawalRow& w) {
  db.prepare(
        "INSERT INTO withdrawals (id, user_id, amount, status, bank_name, bank_code, account_number, account_name,"
        " created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
      .args(w.id, w.user_id, w.amount, w.status, w.account.bank_name, w.account.bank_code, w.account.account_number,
            w.account.account_name, w.created_at, w.updated_at)
      .run();
}

std::vector<WithdrawalRow> list_user_withdrawals(Database& db, const std::string& user_id) {
  // Built once per process. w.id DESC breaks ties between requests created at the same moment,
  // which keeps the order the same between calls.
  static const std::string sql = std::string(kWithdrawalSelect) + " WHERE w.user_id = ?1 ORDER BY w.created_at DESC, w.id DESC";
  auto q = db.prepare(sql);
  q.args(user_id);
  std::vector<WithdrawalRow> out;
  while (q.step()) out.push_back(read_withdrawal(q));
  return out;
}

std::vector<WithdrawalRow> list_all_withdrawals(Database& db, const std::optional<std::string>& status) {
  // With status nullopt, the ?1 IS NULL branch matches every row. With a value, only rows of that
  // status pass.
  static const std::string sql =
      std::string(kWithdrawalSelect) + " WHERE (?1 IS NULL OR w.status = ?1) ORDER BY w.created_at DESC, w.id DESC";
  auto q = db.prepare(sql);
  q.args(status);
  std::vector<WithdrawalRow> out;
  while (q.step()) out.push_back(read_withdrawal(q));
  return out;
}

std::optional<WithdrawalRow> find_withdrawal(Database& db, const std::string& id) {
  static const std::string sql = std::string(kWithdrawalSelect) + " WHERE w.id = ?1";
  auto q = db.prepare(sql);
  q.args(id);
  if (!q.step()) return std::nullopt;
  return read_withdrawal(q);
}

// The PENDING condition makes settling one-way: a second call, or a call on a COMPLETED or
// REJECTED request, changes no row and returns false. changes() reads the most recent statement,
// so nothing may run between run() and it.
bool settle_withdrawal(Database& db, const std::string& id, const std::string& status, const std::string& now) {
  db.prepare("UPDATE withdrawals SET status = ?2, updated_at = ?3 WHERE id = ?1 AND status = 'PENDING'")
      .args(id, status, now)
      .run();
  return db.changes() > 0;
}

// COALESCE turns the NULL sum of no rows into 0. REJECTED requests are left out, so rejecting one
// releases its amount. Example: PENDING 50, COMPLETED 30 and REJECTED 20 give 80.
double committed_withdrawals(Database& db, const std::string& user_id) {
  auto q = db.prepare(
      "SELECT COALESCE(SUM(amount), 0) FROM withdrawals WHERE user_id = ?1 AND status IN ('PENDING', 'COMPLETED')");
  q.args(user_id);
  return q.step() ? q.f64(0) : 0;
}

std::optional<std::string> directory_holder(Database& db, const std::string& bank_code,
                                            const std::string& account_number) {
  auto q = db.prepare("SELECT account_name FROM bank_directory WHERE bank_code = ?1 AND account_number = ?2");
  q.args(bank_code, account_number);
  if (!q.step()) return std::nullopt;
  return q.text(0);
}

void put_directory_entry(Database& db, const std::string& bank_code, const std::string& account_number,
                         const std::string& account_name, const std::string& now) {
  db.prepare(
        "INSERT INTO bank_directory (bank_code, account_number, account_name, updated_at) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT (bank_code, account_number) DO UPDATE SET account_name = excluded.account_name,"
        " updated_at = excluded.updated_at")
      .args(bank_code, account_number, account_name, now)
      .run();
}

// Old rows are deleted, not just skipped. A lookup at exactly since_ms is kept. Example: since_ms
// 1000 with rows at 900, 1000 and 1500 deletes one row and returns 2.
std::int64_t count_recent_lookups(Database& db, const std::string& user_id, std::int64_t since_ms) {
  db.prepare("DELETE FROM account_lookups WHERE user_id = ?1 AND at_ms < ?2").args(user_id, since_ms).run();
  auto q = db.prepare("SELECT COUNT(*) FROM account_lookups WHERE user_id = ?1");
  q.args(user_id);
  return q.step() ? q.i64(0) : 0;
}

void add_lookup(Database& db, const std::string& user_id, std::int64_t at_ms) {
  db.prepare("INSERT INTO account_lookups (user_id, at_ms) VALUES (?1, ?2)").args(user_id, at_ms).run();
}

}  // namespace kudiro::storage
