/*
 * Stores and reads the entries of a debt's history in the debt_entries table, and moves a
 * repayment onto the sale it belongs to. Each function prepares its statement on the caller's
 * Database, so its work joins whatever transaction that connection has open.
 */
#include "storage/debt_entries_store.hpp"

#include <algorithm>

#include "domain/ids.hpp"
#include "domain/sale_totals.hpp"

namespace kudiro::storage {

DebtEntry insert_debt_entry(Database& db, DebtEntry e) {
  // Any id the caller put in the entry is replaced; only the returned copy carries the new one.
  e.id = domain::new_id();
  db.prepare(
        "INSERT INTO debt_entries (id, debt_id, kind, amount, entry_date, note, recorded_by, recorded_by_name,"
        " created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
      .args(e.id, e.debt_id, e.kind, e.amount, e.entry_date, e.note, e.recorded_by, e.recorded_by_name,
            e.created_at_ms)
      .run();
  return e;
}

std::vector<DebtEntry> list_debt_entries(Database& db, const std::string& debt_id) {
  // created_at then id gives a fixed order even for entries recorded in the same millisecond.
  auto q = db.prepare(
      "SELECT id, debt_id, kind, amount, entry_date, note, recorded_by, recorded_by_name, created_at"
      " FROM debt_entries WHERE debt_id = ?1 ORDER BY created_at, id");
  q.args(debt_id);
  std::vector<DebtEntry> out;
  while (q.step()) {
    out.push_back({q.text(0), q.text(1), q.text(2), q.f64(3), q.text(4), q.text(5), q.opt_text(6), q.text(7),
                   q.i64(8)});
  }
  return out;
}

void apply_repayment_to_sale(Database& db, const std::string& business_id, const std::string& sale_id, double payment,
                             std::int64_t now_ms) {
  auto q = db.prepare("SELECT amount_paid, balance_amount FROM sales WHERE business_id = ?1 AND id = ?2");
  q.args(business_id, sale_id);
  // A sale that is missing or belongs to another business leaves everything unchanged.
  if (!q.step()) return;
  double paid = q.f64(0), balance = q.f64(1);
  // The amount taken lies between 0 and the balance, and a negative balance counts as 0: paying 50
  // on paid 70, balance 30 takes 30, giving paid 100 and balance 0.
  double taken = std::clamp(payment, 0.0, std::max(0.0, balance));
  db.prepare("UPDATE sales SET amount_paid = ?3, balance_amount = ?4, updated_at = ?5 WHERE business_id = ?1 AND id = ?2")
      .args(business_id, sale_id, domain::round_money(paid + taken), domain::round_money(balance - taken), now_ms)
      .run();
}

}  // namespace kudiro::storage
