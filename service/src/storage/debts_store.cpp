/*
 * Keeps a business's debts: inserting one with its remaining amount and status worked out,
 * finding, saving new figures, deleting, and listing them a page at a time. A listing takes one of
 * three paths. A text search without a sale filter goes through the list-copy search inside a read
 * snapshot, then loads each matching row by rowid. With no search and no sale filter, the total
 * comes from the debt_counts tallies. Otherwise the total is a COUNT over the same WHERE text the
 * page query uses. Every query is limited to one business_id.
 */
#include "storage/debts_store.hpp"

#include <functional>
#include <optional>

#include "domain/ids.hpp"
#include "domain/sale_totals.hpp"
#include "storage/like_pattern.hpp"
#include "storage/list_copy.hpp"
#include "storage/read_snapshot.hpp"

namespace kudiro::storage {

namespace {

// read_debt reads these columns by position, so a column added or moved here must be changed there
// too.
constexpr const char* kDebtColumns =
    "SELECT id, business_id, type, party_name, party_phone, customer_id, sale_id, branch_id, amount, paid_amount,"
    " remaining_amount, status, date_incurred, due_date, note, created_at, updated_at FROM debts";

DebtRow read_debt(const Stmt& q) {
  DebtRow d;
  d.id = q.text(0);
  d.business_id = q.text(1);
  d.type = q.text(2);
  d.party_name = q.text(3);
  d.party_phone = q.text(4);
  d.customer_id = q.opt_text(5);
  d.sale_id = q.opt_text(6);
  d.branch_id = q.opt_text(7);
  d.amount = q.f64(8);
  d.paid_amount = q.f64(9);
  d.remaining_amount = q.f64(10);
  d.status = q.text(11);
  d.date_incurred = q.text(12);
  d.due_date = q.opt_text(13);
  d.note = q.text(14);
  d.created_at_ms = q.i64(15);
  d.updated_at_ms = q.i64(16);
  return d;
}

}  // namespace

// Any remaining amount of 0 or less is PAID whatever was paid: paid 0 with 40 remaining is UNPAID,
// and paid 10 with 30 remaining is PARTIALLY_PAID.
std::string debt_status(double paid_amount, double remaining_amount) {
  if (remaining_amount <= 0) return "PAID";
  return paid_amount > 0 ? "PARTIALLY_PAID" : "UNPAID";
}

DebtRow insert_debt(Database& db, const NewDebt& in) {
  DebtRow d;
  d.id = domain::new_id();
  d.business_id = in.business_id;
  d.type = in.type;
  d.party_name = in.party_name;
  d.party_phone = in.party_phone;
  d.customer_id = in.customer_id;
  d.sale_id = in.sale_id;
  d.branch_id = in.branch_id;
  d.amount = domain::round_money(in.amount);
  d.paid_amount = domain::round_money(in.paid_amount);
  // The remaining amount is rounded from the unrounded difference: amount 100 with 30 paid gives
  // 70 remaining and PARTIALLY_PAID.
  d.remaining_amount = domain::round_money(in.amount - in.paid_amount);
  d.status = debt_status(d.paid_amount, d.remaining_amount);
  d.date_incurred = in.date_incurred;
  d.due_date = in.due_date;
  d.note = in.note;
  d.created_at_ms = d.updated_at_ms = in.created_at_ms;
  // ?16 is bound once and fills both created_at and updated_at, so a new debt starts with both
  // equal.
  db.prepare(
        "INSERT INTO debts (id, business_id, type, party_name, party_phone, customer_id, sale_id, branch_id, amount,"
        " paid_amount, remaining_amount, status, date_incurred, due_date, note, created_at, updated_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?16)")
      .args(d.id, d.business_id, d.type, d.party_name, d.party_phone, d.customer_id, d.sale_id, d.branch_id, d.amount,
            d.paid_amount, d.remaining_amount, d.status, d.date_incurred, d.due_date, d.note, d.created_at_ms)
      .run();
  return d;
}

namespace {

// Each filter is either a real condition (so an index can serve it) or a constant
// test of an empty parameter, keeping the parameter numbers the same.
std::string debt_where(const DebtQuery& q) {
  // All six parameters are bound on every call, even for empty filters. With no search, both ?4
  // and ?5 are bound empty, so the constant tests hold.
  std::string where = " WHERE business_id = ?1";
  where += q.type.empty() ? " AND ?2 = ''" : " AND type = ?2";
  where += q.status.empty() ? " AND ?3 = ''" : " AND status = ?3";
  where += q.search.empty() ? " AND ?4 = '' AND ?5 = ''"
                            : " AND ?4 <> '' AND (party_name LIKE ?5 ESCAPE '\\' OR party_phone LIKE ?5 ESCAPE '\\')";
  where += q.sale_id.empty() ? " AND ?6 = ''" : " AND sale_id = ?6";
  return where;
}

}  // namespace

namespace {

// Column positions follow the column text in debt_list(): rowid, then created_at and id to
// order_by, type and status as keys, and party_name and party_phone as added text.
ListRow debt_list_row(const Stmt& q) {
  ListRow row;
  row.rowid = q.i64(0);
  row.order_by(q.i64(1));
  row.order_by(q.text_view(2));
  row.keys = {q.text(3), q.text(4)};
  row.add_text(q.text_view(5));
  row.add_text(q.text_view(6));
  return row;
}

// What a search of the debts looks at: each one's place in the list (time recorded, then id), its
// type and status and its party's name and phone.
const ListSource& debt_list() {
  static const ListSource list{"debts", "debts", "rowid, created_at, id, type, status, party_name, party_phone",
                               debt_list_row};
  return list;
}

DebtPage searched_debts(Database& db, const std::string& business_id, const DebtQuery& query) {
  // Pages count from 1: page 3 with limit 20 gives offset 40, and the product is taken in 64 bits.
  const std::int64_t offset = static_cast<std::int64_t>(query.page - 1) * query.limit;
  // The matches and the page's rows from one view, so the page agrees with its total.
  ReadSnapshot snapshot(db);
  auto matches = search_list_copy(db, debt_list(), business_id, query.search, {query.type, query.status}, query.limit,
                                  offset);
  DebtPage page;
  page.total = matches.total;
  // Rowids are loaded in the order the search returned them. A rowid that no longer finds a row of
  // this business is skipped, so the page may hold fewer rows than its count.
  auto q = db.prepare(std::string(kDebtColumns) + " WHERE rowid = ?1 AND business_id = ?2");
  for (auto rowid : matches.rowids) {
    q.args(rowid, business_id);
    if (q.step()) page.rows.push_back(read_debt(q));
  }
  return page;
}

}  // namespace

void prepare_debt_searches(Database& db) { prepare_list_copies(db, debt_list()); }

DebtPage list_debts(Database& db, const std::string& business_id, const DebtQuery& query) {
  // The list-copy search here gets only type and status as filters, so a search that also has a
  // sale filter takes the LIKE path below.
  if (!query.search.empty() && query.sale_id.empty()) return searched_debts(db, business_id, query);
  const std::string where = debt_where(query);
  // With no search the pattern stays empty, so the constant ?5 = '' test holds.
  std::string pattern = query.search.empty() ? std::string() : contains_pattern(query.search);
  DebtPage page;
  if (query.search.empty() && query.sale_id.empty()) {
    // The running counts by type and status hold the total: a few rows, not every debt.
    auto q = db.prepare(
        "SELECT COALESCE(SUM(debt_count), 0) FROM debt_counts"
        " WHERE business_id = ?1 AND (?2 = '' OR type = ?2) AND (?3 = '' OR status = ?3)");
    q.args(business_id, query.type, query.status);
    if (q.step()) page.total = q.i64(0);
  } else {
    // The count uses the same WHERE text and the same six values as the page query, so the total
    // covers exactly the rows being paged.
    auto q = db.prepare("SELECT COUNT(*) FROM debts" + where);
    q.args(business_id, query.type, query.status, query.search, pattern, query.sale_id);
    if (q.step()) page.total = q.i64(0);
  }
  // Newest first, with id breaking ties. ?7 and ?8 come after the six filter parameters.
  auto q = db.prepare(kDebtColumns + where + " ORDER BY created_at DESC, id DESC LIMIT ?7 OFFSET ?8");
  q.args(business_id, query.type, query.status, query.search, pattern, query.sale_id, query.limit,
         static_cast<std::int64_t>(query.page - 1) * query.limit);
  while (q.step()) page.rows.push_back(read_debt(q));
  return page;
}

std::optional<DebtRow> find_debt(Database& db, const std::string& business_id, const std::string& id) {
  auto q = db.prepare(std::string(kDebtColumns) + " WHERE business_id = ?1 AND id = ?2");
  q.args(business_id, id);
  if (!q.step()) return std::nullopt;
  return read_debt(q);
}

// Status is stored as given on the row and is not worked out again from the amounts here.
void save_debt_figures(Database& db, const DebtRow& d, std::int64_t now_ms) {
  db.prepare(
        "UPDATE debts SET amount = ?3, paid_amount = ?4, remaining_amount = ?5, status = ?6, updated_at = ?7"
        " WHERE business_id = ?1 AND id = ?2")
      .args(d.business_id, d.id, d.amount, d.paid_amount, d.remaining_amount, d.status, now_ms)
      .run();
}

// True only when a debt of this business had that id; changes() reports the rows of the DELETE
// just run.
bool delete_debt(Database& db, const std::string& business_id, const std::string& id) {
  db.prepare("DELETE FROM debts WHERE business_id = ?1 AND id = ?2").args(business_id, id).run();
  return db.changes() > 0;
}

// A sale with no debts deletes nothing, and that is not treated as an error.
void delete_debts_of_sale(Database& db, const std::string& business_id, const std::string& sale_id) {
  db.prepare("DELETE FROM debts WHERE business_id = ?1 AND sale_id = ?2").args(business_id, sale_id).run();
}

}  // namespace kudiro::storage
