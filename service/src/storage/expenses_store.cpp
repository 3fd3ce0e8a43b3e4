/*
 * Stores expenses and keeps two running-total tables, one by day and one by category, each also
 * split by branch, in step with them. Insert, update and delete each write the expense row and
 * then call apply_to_running_totals, with update taking back the old fields before adding the new.
 * An unsearched list reads its total from the category totals and its page straight from expenses;
 * a searched list goes through a list copy under a read snapshot and then fetches each matched
 * row. The day and category reports sum only the totals tables, never the expenses themselves.
 */
#include "storage/expenses_store.hpp"

#include <functional>
#include <optional>

#include "domain/ids.hpp"
#include "domain/sale_totals.hpp"
#include "storage/list_copy.hpp"
#include "storage/read_snapshot.hpp"
#include "storage/search_terms.hpp"

namespace kudiro::storage {

namespace {

// The LEFT JOIN keeps an expense whose branch row is gone; its branch_name then reads as null
// through opt_text.
constexpr const char* kExpenseSelect =
    "SELECT e.id, e.business_id, e.branch_id, e.title, e.category, e.description, e.expense_date, e.amount,"
    " b.branch_name, e.created_by, e.created_by_name, e.created_at, e.updated_at"
    " FROM expenses e LEFT JOIN branches b ON b.id = e.branch_id";

// Reads by column position, so the order here must match kExpenseSelect.
ExpenseRow read_expense(const Stmt& q) {
  ExpenseRow e;
  e.id = q.text(0);
  e.business_id = q.text(1);
  e.fields.branch_id = q.text(2);
  e.fields.title = q.text(3);
  e.fields.category = q.text(4);
  e.fields.description = q.text(5);
  e.fields.expense_date = q.text(6);
  e.fields.amount = q.f64(7);
  e.branch_name = q.opt_text(8);
  e.created_by = q.opt_text(9);
  e.created_by_name = q.text(10);
  e.created_at_ms = q.i64(11);
  e.updated_at_ms = q.i64(12);
  return e;
}

// Lower-cased so that a search means the same on engines whose LIKE minds case.
std::string search_text_of(const ExpenseFields& f) { return ascii_lowered(f.title + "\n" + f.description); }

// Adds (direction 1) or takes back (-1) one expense from its day's and its category's running
// totals. An emptied total leaves no row behind (nor the rounding dust of its sums).
void apply_to_running_totals(Database& db, const std::string& business_id, const ExpenseFields& f, int direction) {
  // Count and amount carry the sign, so one upsert both adds and subtracts; e.g. taking back an
  // expense of 500 adds -1 and -500 to both its day's row and its category's row.
  const auto count = static_cast<std::int64_t>(direction);
  const double amount = direction * f.amount;
  db.prepare(
        "INSERT INTO expense_day_totals (business_id, business_date, branch_id, expense_count, amount)"
        " VALUES (?1, ?2, ?3, ?4, ?5)"
        " ON CONFLICT (business_id, business_date, branch_id) DO UPDATE SET"
        " expense_count = expense_day_totals.expense_count + excluded.expense_count,"
        " amount = expense_day_totals.amount + excluded.amount")
      .args(business_id, f.expense_date, f.branch_id, count, amount)
      .run();
  db.prepare(
        "INSERT INTO expense_category_totals (business_id, category, branch_id, expense_count, amount)"
        " VALUES (?1, ?2, ?3, ?4, ?5)"
        " ON CONFLICT (business_id, category, branch_id) DO UPDATE SET"
        " expense_count = expense_category_totals.expense_count + excluded.expense_count,"
        " amount = expense_category_totals.amount + excluded.amount")
      .args(business_id, f.category, f.branch_id, count, amount)
      .run();
  // Only a take-back can bring a count down to zero, so inserts skip these deletes; the test is on
  // the count, never the amount.
  if (direction < 0) {
    db.prepare(
          "DELETE FROM expense_day_totals WHERE business_id = ?1 AND business_date = ?2 AND branch_id = ?3"
          " AND expense_count <= 0")
        .args(business_id, f.expense_date, f.branch_id)
        .run();
    db.prepare(
          "DELETE FROM expense_category_totals WHERE business_id = ?1 AND category = ?2 AND branch_id = ?3"
          " AND expense_count <= 0")
        .args(business_id, f.category, f.branch_id)
        .run();
  }
}

// The unsearched list's filters (a search goes through the list's copy). Each is either a
// real condition (so its index can serve) or a constant test of an empty parameter, keeping
// the parameter numbers the same.
std::string expense_where(const ExpenseQuery& q) {
  // ?1 is always the business; list_expenses binds ?4 and ?5 after these three, for limit and
  // offset.
  std::string where = " WHERE e.business_id = ?1";
  where += q.category.empty() ? " AND ?2 = ''" : " AND e.category = ?2";
  where += q.branch_id.empty() ? " AND ?3 = ''" : " AND e.branch_id = ?3";
  return where;
}

}  // namespace

ExpenseRow insert_expense(Database& db, const std::string& business_id, const ExpenseFields& fields,
                          const std::optional<std::string>& created_by, const std::string& created_by_name,
                          std::int64_t now_ms) {
  ExpenseRow e;
  e.id = domain::new_id();
  e.business_id = business_id;
  e.fields = fields;
  // Rounded once, before both the insert and the totals, so the row and its running totals hold
  // the same figure.
  e.fields.amount = domain::round_money(fields.amount);
  e.created_by = created_by;
  e.created_by_name = created_by_name;
  e.created_at_ms = e.updated_at_ms = now_ms;
  db.prepare(
        "INSERT INTO expenses (id, business_id, branch_id, title, amount, category, description, expense_date,"
        " created_by, created_by_name, search_text, created_at, updated_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?12)")
      .args(e.id, business_id, e.fields.branch_id, e.fields.title, e.fields.amount, e.fields.category,
            e.fields.description, e.fields.expense_date, created_by, created_by_name, search_text_of(e.fields), now_ms)
      .run();
  apply_to_running_totals(db, business_id, e.fields, 1);
  return e;
}

std::optional<ExpenseRow> find_expense(Database& db, const std::string& business_id, const std::string& id) {
  auto q = db.prepare(std::string(kExpenseSelect) + " WHERE e.business_id = ?1 AND e.id = ?2");
  q.args(business_id, id);
  if (!q.step()) return std::nullopt;
  return read_expense(q);
}

bool update_expense(Database& db, const std::string& business_id, const std::string& id, const ExpenseFields& fields,
                    std::int64_t now_ms) {
  // The stored row is read first because the totals to take back belong to the old date, category,
  // branch and amount, not the new ones.
  auto before = find_expense(db, business_id, id);
  if (!before) return false;
  ExpenseFields after = fields;
  after.amount = domain::round_money(fields.amount);
  db.prepare(
        "UPDATE expenses SET branch_id = ?3, title = ?4, amount = ?5, category = ?6, description = ?7,"
        " expense_date = ?8, search_text = ?9, updated_at = ?10 WHERE business_id = ?1 AND id = ?2")
      .args(business_id, id, after.branch_id, after.title, after.amount, after.category, after.description,
            after.expense_date, search_text_of(after), now_ms)
      .run();
  // Old fields out, then new ones in: an expense moved to another category leaves the first
  // category's row and joins the second's. With unchanged fields the pair nets to nothing, though
  // a row holding a single expense is deleted at count 0 and then inserted again.
  apply_to_running_totals(db, business_id, before->fields, -1);
  apply_to_running_totals(db, business_id, after, 1);
  return true;
}

bool delete_expense(Database& db, const std::string& business_id, const std::string& id) {
  // Read before the delete so the totals can be taken back with the stored fields.
  auto before = find_expense(db, business_id, id);
  if (!before) return false;
  db.prepare("DELETE FROM expenses WHERE business_id = ?1 AND id = ?2").args(business_id, id).run();
  apply_to_running_totals(db, business_id, before->fields, -1);
  return true;
}

namespace {

// The column order follows expense_list's column string: rowid, then the three ordering values
// (day, created time, id), then category and branch as keys, then the search text.
ListRow expense_list_row(const Stmt& q) {
  ListRow row;
  row.rowid = q.i64(0);
  row.order_by(q.text_view(1));
  row.order_by(q.i64(2));
  row.order_by(q.text_view(3));
  row.keys = {q.text(4), q.text(5)};
  row.add_text(q.text_view(6));
  return row;
}

// What a search of the expenses looks at: each one's place in the list (day, then time recorded,
// then id), its category and branch and its search text (title and description).
const ListSource& expense_list() {
  // The column string must stay in the order that expense_list_row reads it.
  static const ListSource list{"expenses", "expenses",
                               "rowid, expense_date, created_at, id, category, branch_id, search_text",
                               expense_list_row};
  return list;
}

ExpensePage searched_expenses(Database& db, const std::string& business_id, const ExpenseQuery& query) {
  // Widened to 64 bits before multiplying; e.g. page 3 with limit 20 skips 40 matches, and page 1
  // starts at 0.
  const std::int64_t offset = static_cast<std::int64_t>(query.page - 1) * query.limit;
  // The matches and the page's rows from one view: a write in between would otherwise show a
  // page that disagrees with its total.
  ReadSnapshot snapshot(db);
  // Category and branch are passed in the same order as the keys that expense_list_row sets.
  auto matches = search_list_copy(db, expense_list(), business_id, query.search, {query.category, query.branch_id},
                                  query.limit, offset);
  ExpensePage page;
  page.total = matches.total;
  // One prepared statement is rebound for each matched rowid. business_id is checked again, and a
  // rowid with no row is skipped, so the page can hold fewer rows than there are rowids.
  auto q = db.prepare(std::string(kExpenseSelect) + " WHERE e.rowid = ?1 AND e.business_id = ?2");
  for (auto rowid : matches.rowids) {
    q.args(rowid, business_id);
    if (q.step()) page.rows.push_back(read_expense(q));
  }
  return page;
}

}  // namespace

void prepare_expense_searches(Database& db) { prepare_list_copies(db, expense_list()); }

ExpensePage list_expenses(Database& db, const std::string& business_id, const ExpenseQuery& query) {
  // A non-empty search takes the list-copy path entirely; the rest of this function serves only
  // the unsearched list.
  if (!query.search.empty()) return searched_expenses(db, business_id, query);
  // Without a search the running counts by category already hold the total: a row per
  // category and branch instead of every expense ever recorded.
  ExpensePage page;
  // Each expense adds one to exactly one category-and-branch row, so summing expense_count counts
  // it once. COALESCE turns the null SUM of a business with no rows into 0.
  std::string counted = "SELECT COALESCE(SUM(expense_count), 0) FROM expense_category_totals WHERE business_id = ?1";
  counted += query.category.empty() ? " AND ?2 = ''" : " AND category = ?2";
  counted += query.branch_id.empty() ? " AND ?3 = ''" : " AND branch_id = ?3";
  {
    auto q = db.prepare(counted);
    q.args(business_id, query.category, query.branch_id);
    if (q.step()) page.total = q.i64(0);
  }
  // ?1 to ?3 are bound even when a filter is empty, because expense_where keeps each in a constant
  // test. The id tie-break keeps pages from overlapping when day and time are equal.
  auto q = db.prepare(kExpenseSelect + expense_where(query) +
                      " ORDER BY e.expense_date DESC, e.created_at DESC, e.id DESC LIMIT ?4 OFFSET ?5");
  q.args(business_id, query.category, query.branch_id, query.limit,
         static_cast<std::int64_t>(query.page - 1) * query.limit);
  while (q.step()) page.rows.push_back(read_expense(q));
  return page;
}

std::vector<ExpenseDayTotal> expense_totals_by_day(Database& db, const std::string& business_id,
                                                   const std::string& first_day, const std::string& last_day,
                                                   const std::optional<std::string>& branch_id) {
  // A nullopt branch makes ?4 IS NULL true, which sums every branch; that summing across branches
  // is why the rows are grouped by date. YYYY-MM-DD text compares in day order, so >= and <= bound
  // the range.
  auto q = db.prepare(
      "SELECT business_date, SUM(amount), SUM(expense_count) FROM expense_day_totals"
      " WHERE business_id = ?1 AND business_date >= ?2 AND business_date <= ?3 AND (?4 IS NULL OR branch_id = ?4)"
      " GROUP BY business_date ORDER BY business_date");
  q.args(business_id, first_day, last_day, branch_id);
  std::vector<ExpenseDayTotal> out;
  while (q.step()) out.push_back({q.text(0), domain::round_money(q.f64(1)), q.i64(2)});
  return out;
}

std::vector<ExpenseCategoryTotal> expense_totals_by_category(Database& db, const std::string& business_id,
                                                             const std::optional<std::string>& branch_id) {
  auto q = db.prepare(
      "SELECT category, SUM(amount) AS total, SUM(expense_count) FROM expense_category_totals"
      " WHERE business_id = ?1 AND (?2 IS NULL OR branch_id = ?2)"
      " GROUP BY category ORDER BY total DESC, category");
  q.args(business_id, branch_id);
  std::vector<ExpenseCategoryTotal> out;
  while (q.step()) out.push_back({q.text(0), domain::round_money(q.f64(1)), q.i64(2)});
  return out;
}

}  // namespace kudiro::storage
