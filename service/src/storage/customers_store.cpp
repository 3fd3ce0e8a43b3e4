/*
 * Keeps a business's customers in `customers` and answers what they bought from `sales` and
 * `sale_lines`. All times are epoch milliseconds, and every query filters on `business_id`. A list
 * is paged with a separate COUNT over the same WHERE text. Searches use a LIKE pattern from
 * `contains_pattern`. Top products add monthly totals from `customer_item_months` for the whole
 * business months of a period to sale-line totals for the parts before and after them.
 */
#include "storage/customers_store.hpp"

#include <cstdlib>
#include <limits>

#include "domain/ids.hpp"
#include "domain/sales_calendar.hpp"
#include "storage/like_pattern.hpp"

namespace kudiro::storage {

namespace {

// `read_customer` depends on this order: id, then the seven `CustomerFields` in declaration order,
// status, and the two times.
constexpr const char* kCustomerColumns =
    "id, name, phone, email, address, city, state, notes, status, created_at, updated_at";

Customer read_customer(const Stmt& q) {
  Customer c;
  c.id = q.text(0);
  c.fields = {q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6), q.text(7)};
  c.status = q.text(8);
  // Both times are integers, as `insert_customer` stores them from `now_ms`.
  c.created_at_ms = q.i64(9);
  c.updated_at_ms = q.i64(10);
  return c;
}

// Open bounds when there is no period.
std::int64_t span_from(const std::optional<domain::TimeSpan>& p) {
  // With no period the range is the whole int64 span, so the same SQL serves both cases.
  return p ? p->fromMs : std::numeric_limits<std::int64_t>::min();
}
std::int64_t span_to(const std::optional<domain::TimeSpan>& p) {
  return p ? p->toMs : std::numeric_limits<std::int64_t>::max();
}

// The customer's lines from `created_at >= ` on; the caller ends the condition.
constexpr const char* kLinesBetween =
    "SELECT l.item_id, MAX(l.name), SUM(l.pieces), COUNT(DISTINCT l.sale_id), SUM(l.net_amount)"
    " FROM sales s JOIN sale_lines l ON l.sale_id = s.id"
    " WHERE s.customer_id = ?1 AND s.business_id = ?2 AND s.created_at >= ";

// A period cut at Lagos month starts: the whole months inside it, and the parts before and
// after them (either may be empty). No period is all whole months.
struct MonthCut {
  // Each part is half-open [fromMs, toMs). An empty part is {0, 0}, which matches nothing because
  // its start equals its end.
  domain::TimeSpan whole, before, after;
};

std::optional<std::int64_t> month_start_of(std::int64_t ms) {
  // Any result that is not a ten-character date gives no month start, and the period is then read
  // wholly from sale lines.
  auto day = domain::business_date(ms);  // "YYYY-MM-DD" for the years a period can name
  if (day.size() != 10) return std::nullopt;
  // `atoi` at offset 5 reads the month and stops at the second dash. At offset 0 it reads the year
  // and stops at the first dash. For "2024-03-15" this calls `business_month_span(3, 2024)`.
  auto month = domain::business_month_span(std::atoi(day.c_str() + 5), std::atoi(day.c_str()));
  if (!month) return std::nullopt;
  return month->fromMs;
}

MonthCut whole_months(const std::optional<domain::TimeSpan>& period) {
  constexpr auto lowest = std::numeric_limits<std::int64_t>::min(), highest = std::numeric_limits<std::int64_t>::max();
  constexpr domain::TimeSpan none{0, 0};
  // With no period, all time is one whole span and both `before` and `after` are empty.
  if (!period) return {{lowest, highest}, none, none};
  auto first = month_start_of(period->fromMs);
  // When the period starts mid-month, this adds 32 days to that month's start, which always lands
  // in the next month, and takes that month's start. For a period from 15 March: 1 March + 32 days
  // = 2 April, giving 1 April.
  if (first && *first < period->fromMs) first = month_start_of(*first + 32LL * 24 * 3600 * 1000);
  // Whole months stop at the start of the month that holds the period's end. That end month is
  // read from sale lines.
  const auto last = month_start_of(period->toMs);
  // Example: 15 March to 20 April gives first = last = 1 April, so the whole period goes to
  // `before`. 15 March to 10 June gives whole = April–May, before = 15 March–1 April, after = 1
  // June–10 June.
  if (!first || !last || *first >= *last) return {none, *period, none};
  return {{*first, *last}, {period->fromMs, *first}, {*last, period->toMs}};
}

}  // namespace

Customer insert_customer(Database& db, const std::string& business_id, const CustomerFields& f, std::int64_t now_ms) {
  // A new customer starts ACTIVE. `?11` fills both `created_at` and `updated_at` with `now_ms`.
  Customer c{domain::new_id(), f, "ACTIVE", now_ms, now_ms};
  db.prepare(
        "INSERT INTO customers (id, business_id, name, phone, email, address, city, state, notes, status, "
        "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?11)")
      .args(c.id, business_id, f.name, f.phone, f.email, f.address, f.city, f.state, f.notes, c.status, now_ms)
      .run();
  return c;
}

std::optional<Customer> find_customer(Database& db, const std::string& business_id, const std::string& id) {
  auto q = db.prepare(std::string("SELECT ") + kCustomerColumns + " FROM customers WHERE business_id = ?1 AND id = ?2");
  q.args(business_id, id);
  if (!q.step()) return std::nullopt;
  return read_customer(q);
}

CustomerPage list_customers(Database& db, const std::string& business_id, const CustomerQuery& query) {
  static const std::string where =
      " FROM customers WHERE business_id = ?1 AND (?2 = '' OR status = ?2)"
      " AND (?3 = '' OR name LIKE ?4 ESCAPE '\\' OR phone LIKE ?4 ESCAPE '\\' OR email LIKE ?4 ESCAPE '\\')";
  CustomerPage page;
  // `?3` gets the raw search, so an empty search skips the LIKE tests. `?4` gets the escaped
  // pattern.
  std::string pattern = contains_pattern(query.search);
  {
    // The count uses the same WHERE text, so `total` agrees with the pages. The block ends this
    // statement before the page query is prepared.
    auto q = db.prepare("SELECT COUNT(*)" + where);
    q.args(business_id, query.status, query.search, pattern);
    if (q.step()) page.total = q.i64(0);
  }
  auto q = db.prepare(std::string("SELECT ") + kCustomerColumns + where +
                      " ORDER BY created_at DESC, id LIMIT ?5 OFFSET ?6");
  // The offset is computed in 64 bits: page 3 with limit 20 skips 40 rows. The `id` tie-break
  // keeps the page boundaries stable.
  q.args(business_id, query.status, query.search, pattern, query.limit,
         static_cast<std::int64_t>(query.page - 1) * query.limit);
  while (q.step()) page.rows.push_back(read_customer(q));
  return page;
}

bool update_customer(Database& db, const std::string& business_id, const std::string& id, const CustomerFields& f,
                     std::int64_t now_ms) {
  // Status and `created_at` are left as they are. Status changes go through `set_customer_status`.
  db.prepare(
        "UPDATE customers SET name = ?3, phone = ?4, email = ?5, address = ?6, city = ?7, state = ?8, notes = ?9, "
        "updated_at = ?10 WHERE business_id = ?1 AND id = ?2")
      .args(business_id, id, f.name, f.phone, f.email, f.address, f.city, f.state, f.notes, now_ms)
      .run();
  return db.changes() > 0;
}

bool set_customer_status(Database& db, const std::string& business_id, const std::string& id, const std::string& status,
                         std::int64_t now_ms) {
  db.prepare("UPDATE customers SET status = ?3, updated_at = ?4 WHERE business_id = ?1 AND id = ?2")
      .args(business_id, id, status, now_ms)
      .run();
  return db.changes() > 0;
}

CustomerDeletion delete_customer(Database& db, const std::string& business_id, const std::string& id) {
  // A customer of another business comes back `not_found` before any sale is looked at.
  if (!find_customer(db, business_id, id)) return CustomerDeletion::not_found;
  {
    // One sale naming this customer id is enough to block deletion; LIMIT 1 stops at the first.
    auto q = db.prepare("SELECT 1 FROM sales WHERE customer_id = ?1 LIMIT 1");
    q.args(id);
    if (q.step()) return CustomerDeletion::has_sales;
  }
  // Reached only when no sale names the customer. Running inside the caller's transaction keeps
  // the check and the delete together.
  db.prepare("DELETE FROM customers WHERE business_id = ?1 AND id = ?2").args(business_id, id).run();
  return CustomerDeletion::deleted;
}

std::vector<Customer> find_duplicate_customers(Database& db, const std::string& business_id, const std::string& phone,
                                               const std::string& email, const std::string& except_id) {
  // Phone is compared exactly as stored. E-mail is compared with NOCASE. `?2 <> ''` and `?3 <> ''`
  // stop empty values from matching empty columns. Results come oldest first.
  auto q = db.prepare(std::string("SELECT ") + kCustomerColumns +
                      " FROM customers WHERE business_id = ?1 AND id <> ?4"
                      " AND ((?2 <> '' AND phone = ?2) OR (?3 <> '' AND email = ?3 COLLATE NOCASE))"
                      " ORDER BY created_at");
  q.args(business_id, phone, email, except_id);
  std::vector<Customer> found;
  while (q.step()) found.push_back(read_customer(q));
  return found;
}

CustomerSummary customer_summary(Database& db, const std::string& business_id, const std::string& customer_id,
                                 const std::optional<domain::TimeSpan>& period) {
  // With no matching sales, COALESCE gives 0 spent and MAX gives NULL, so `last_purchase_ms` stays
  // empty.
  auto q = db.prepare(
      "SELECT COUNT(*), COALESCE(SUM(total_amount), 0), MAX(created_at) FROM sales"
      " WHERE customer_id = ?1 AND business_id = ?2 AND created_at >= ?3 AND created_at < ?4");
  q.args(customer_id, business_id, span_from(period), span_to(period));
  CustomerSummary s;
  if (q.step()) {
    s.total_purchases = q.i64(0);
    s.total_spent = q.f64(1);
    if (!q.is_null(2)) s.last_purchase_ms = q.i64(2);
  }
  // The average is taken only when there are purchases, which avoids dividing by zero. For
  // example, 3 sales totalling 4500 give 1500.
  if (s.total_purchases > 0) s.avg_order_value = s.total_spent / static_cast<double>(s.total_purchases);
  return s;
}

std::vector<CustomerTopProduct> customer_top_products(Database& db, const std::string& business_id,
                                                      const std::string& customer_id,
                                                      const std::optional<domain::TimeSpan>& period, int limit) {
  // Whole Lagos months come from the customer's monthly item totals; the part of a period
  // before its first whole month and after its last is read from the sale lines.
  const auto months = whole_months(period);
  // UNION ALL joins three parts: monthly rows for the whole months (`?3`, `?4`), and sale lines
  // before them (`?5`, `?6`) and after them (`?7`, `?8`). Each line part is grouped per item, and
  // the outer GROUP BY sums the parts. An empty {0, 0} part adds nothing. Ranking is by pieces,
  // then amount, then `item_id`.
  auto q = db.prepare(
      "SELECT item_id, MAX(name), SUM(pieces), SUM(sales), SUM(amount) FROM ("
      " SELECT item_id, name, pieces, sales, amount FROM customer_item_months"
      "  WHERE customer_id = ?1 AND business_id = ?2 AND month_start >= ?3 AND month_start < ?4"
      " UNION ALL " +
      std::string(kLinesBetween) + "?5 AND s.created_at < ?6 GROUP BY l.item_id UNION ALL " + kLinesBetween +
      "?7 AND s.created_at < ?8 GROUP BY l.item_id"
      ") GROUP BY item_id ORDER BY SUM(pieces) DESC, SUM(amount) DESC, item_id LIMIT ?9");
  q.args(customer_id, business_id, months.whole.fromMs, months.whole.toMs, months.before.fromMs,
         months.before.toMs, months.after.fromMs, months.after.toMs, limit);
  std::vector<CustomerTopProduct> top;
  while (q.step()) top.push_back({q.text(0), q.text(1), q.f64(2), q.i64(3), q.f64(4)});
  return top;
}

}  // namespace kudiro::storage
