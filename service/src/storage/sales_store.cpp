/*
 * Records, finds, lists, corrects and deletes sales, and keeps three running daily total tables
 * (sales, payment methods, items) in step with the sales table. record_sale takes stock for each
 * line, draws the next invoice number, inserts the sale and its lines, adds its share to the daily
 * totals and opens a receivable debt for any balance left. delete_sale and correct_sale first
 * remove a sale's share with sign -1; correct_sale then adds the changed sale back with sign 1.
 * list_sales counts from the daily totals when its filters allow, and pages through sale ids
 * before reading the full rows.
 */
#include "storage/sales_store.hpp"

#include <limits>
#include <utility>

#include "domain/ids.hpp"
#include "domain/sales_calendar.hpp"
#include "domain/sales_invoice.hpp"
#include "domain/sales_payment.hpp"
#include "storage/like_pattern.hpp"
#include "storage/debts_store.hpp"
#include "storage/sales_stock.hpp"

namespace kudiro::storage {

namespace {

// Name recorded for a line whose item is found in neither stock list.
constexpr const char* kUnknownItemName = "Item not in stock list";

// read_sale reads these columns by position, so a column added here must shift its indexes too.
// The last column is one debt id for the sale, or NULL when it has none.
constexpr const char* kSaleSelect =
    "SELECT s.id, s.business_id, s.branch_id, COALESCE(b.branch_name, ''), COALESCE(b.location, ''), s.invoice_no,"
    " COALESCE(s.cashier_id, ''), s.cashier_name, s.customer_id, s.customer_name, s.customer_phone,"
    " s.customer_email, s.customer_type, s.payment_method, s.is_split_payment, s.split_cash, s.split_bank,"
    " s.subtotal, s.global_discount, s.total_amount, s.amount_paid, s.balance_amount, s.cost_amount, s.status,"
    " s.note, s.created_at, s.updated_at,"
    " (SELECT d.id FROM debts d WHERE d.sale_id = s.id LIMIT 1)"
    " FROM sales s LEFT JOIN branches b ON b.id = s.branch_id";

// Reads one row shaped by kSaleSelect; the lines are left empty for load_lines.
SaleRow read_sale(const Stmt& q) {
  SaleRow s;
  s.id = q.text(0);
  s.business_id = q.text(1);
  s.branch_id = q.text(2);
  s.branch_name = q.text(3);
  s.branch_location = q.text(4);
  s.invoice_no = q.text(5);
  s.cashier_id = q.text(6);
  s.cashier_name = q.text(7);
  s.customer_id = q.opt_text(8);
  s.customer_name = q.text(9);
  s.customer_phone = q.text(10);
  s.customer_email = q.text(11);
  s.customer_type = q.text(12);
  s.payment_method = q.text(13);
  s.is_split_payment = q.i64(14) != 0;
  s.split_cash = q.f64(15);
  s.split_bank = q.f64(16);
  s.subtotal = q.f64(17);
  s.global_discount = q.f64(18);
  s.total_amount = q.f64(19);
  s.amount_paid = q.f64(20);
  s.balance_amount = q.f64(21);
  s.cost_amount = q.f64(22);
  s.status = q.text(23);
  s.note = q.text(24);
  s.created_at_ms = q.i64(25);
  s.updated_at_ms = q.i64(26);
  s.debt_id = q.opt_text(27);
  return s;
}

// Lines come back in line_no order, the order record_sale stored them in, and the braced list
// follows SaleLineRow's field order.
void load_lines(Database& db, SaleRow& sale) {
  auto q = db.prepare(
      "SELECT item_id, name, category_id, category_name, package_type, quantity, pieces, selling_price, discount,"
      " amount, net_amount, cost_amount FROM sale_lines WHERE sale_id = ?1 ORDER BY line_no");
  q.args(sale.id);
  while (q.step())
    sale.lines.push_back({q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.f64(5), q.f64(6), q.f64(7),
                          q.f64(8), q.f64(9), q.f64(10), q.f64(11)});
}

// One upsert per business: the first sale gets 1 and each later one the stored number plus 1, with
// the increment and its read done in a single statement.
std::string next_invoice_no(Database& db, const std::string& business_id) {
  auto q = db.prepare(
      "INSERT INTO sales_counters (business_id, last_invoice) VALUES (?1, 1)"
      " ON CONFLICT (business_id) DO UPDATE SET last_invoice = last_invoice + 1 RETURNING last_invoice");
  q.args(business_id);
  q.step();
  std::int64_t number = q.i64(0);
  // Steps the statement until it reports done, so the upsert is finished rather than left
  // part-way.
  while (q.step()) {
  }
  return domain::format_invoice_no(number);
}

// Adds (sign 1) or removes (sign -1) a sale's share of the running daily totals.
void apply_to_daily_totals(Database& db, const SaleRow& sale, int sign) {
  // The day comes from created_at, so a change of created_at must be bracketed by a -1 call before
  // and a +1 call after, as correct_sale does.
  std::string day = domain::business_date(sale.created_at_ms);
  // A sale with total 5,000 and cost 3,200 adds 1,800 profit with sign 1 and removes 1,800 with
  // sign -1.
  double profit = sale.total_amount - sale.cost_amount;
  db.prepare(
        "INSERT INTO sales_daily (business_id, branch_id, business_date, sales_count, revenue, profit)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (business_id, business_date, branch_id) DO UPDATE SET"
        " sales_count = sales_count + excluded.sales_count, revenue = revenue + excluded.revenue,"
        " profit = profit + excluded.profit")
      .args(sale.business_id, sale.branch_id, day, sign, sign * sale.total_amount, sign * profit)
      .run();
  // Payment totals are keyed by the group payment_method_group gives for the method and split
  // flag, not by the raw method text.
  db.prepare(
        "INSERT INTO sales_payment_daily (business_id, business_date, branch_id, method, sales_count, amount)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (business_id, business_date, branch_id, method) DO UPDATE SET"
        " sales_count = sales_payment_daily.sales_count + excluded.sales_count,"
        " amount = sales_payment_daily.amount + excluded.amount")
      .args(sale.business_id, day, sale.branch_id, domain::payment_method_group(sale.payment_method, sale.is_split_payment),
            sign, sign * sale.total_amount)
      .run();
  // Name and category are overwritten by whichever sale touched the row last, removal included;
  // the counts and sums are added to.
  static constexpr const char* kItemTotals =
      "INSERT INTO sales_item_daily (business_id, business_date, branch_id, item_id, name, category_name, pieces,"
      " revenue, profit) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"
      " ON CONFLICT (business_id, business_date, branch_id, item_id) DO UPDATE SET name = excluded.name,"
      " category_name = excluded.category_name, pieces = pieces + excluded.pieces,"
      " revenue = revenue + excluded.revenue, profit = profit + excluded.profit";
  // One statement per line: a statement is reset for its next use when it goes out of scope.
  for (const SaleLineRow& line : sale.lines) {
    // Item revenue is the line's net amount and its profit net minus cost: net 2,000 with cost
    // 1,500 adds 500.
    db.prepare(kItemTotals)
        .args(sale.business_id, day, sale.branch_id, line.item_id, line.name, line.category_name,
              sign * line.pieces, sign * line.net_amount, sign * (line.net_amount - line.cost_amount))
        .run();
  }
}

// The newline-joined text list_sales searches with LIKE; it must be rebuilt whenever customer
// fields change, as correct_sale does.
std::string search_text_of(const SaleRow& sale) {
  std::string text = sale.invoice_no + "\n" + sale.customer_name + "\n" + sale.customer_phone + "\n" +
                     sale.customer_email;
  for (const SaleLineRow& line : sale.lines) text += "\n" + line.name;
  return text;
}

}  // namespace

SaleRow record_sale(Database& db, const NewSale& in) {
  SaleRow sale;
  sale.id = domain::new_id();
  sale.business_id = in.business_id;
  sale.branch_id = in.branch_id;
  sale.cashier_id = in.cashier_id;
  sale.cashier_name = in.cashier_name;
  sale.customer_id = in.customer_id;
  sale.customer_name = in.customer_name;
  sale.customer_phone = in.customer_phone;
  sale.customer_email = in.customer_email;
  sale.customer_type = in.customer_type;
  sale.payment_method = in.payment.paymentMethod;
  sale.is_split_payment = in.payment.isSplitPayment;
  sale.split_cash = in.payment.splitCash;
  sale.split_bank = in.payment.splitBank;
  sale.subtotal = in.totals.subtotal;
  sale.global_discount = in.totals.globalDiscount;
  sale.total_amount = in.totals.totalAmount;
  sale.amount_paid = in.payment.amountPaid;
  sale.balance_amount = in.payment.balanceAmount;
  sale.status = "Completed";
  sale.created_at_ms = sale.updated_at_ms = in.created_at_ms;

  // Amounts are read from in.totals by the same index as in.lines, so those lists need an entry
  // for every line.
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    const domain::SaleLine& line = in.lines[i];
    auto taken = take_stock_for_sale(db, in.business_id, line.itemId, line.packageType, line.quantity);
    // A sale that happened is kept even when its item is gone from the stock
    // list (deleted since, or created offline and not yet synced): the line is
    // recorded as sold, without stock to take or a known cost.
    if (!taken) taken = StockTaken{kUnknownItemName, "", "", line.quantity, 0};
    // Each line's cost is rounded before it is summed, and the sum is rounded again below to clear
    // floating-point error from the additions.
    SaleLineRow row{line.itemId, taken->name, taken->category_id, taken->category_name, line.packageType,
                    line.quantity, taken->pieces, line.sellingPrice, line.discount, in.totals.lineAmounts[i],
                    in.totals.netAmounts[i], domain::round_money(taken->cost)};
    sale.cost_amount += row.cost_amount;
    sale.lines.push_back(std::move(row));
  }
  sale.cost_amount = domain::round_money(sale.cost_amount);
  // The invoice number is drawn only after every line has taken its stock.
  sale.invoice_no = next_invoice_no(db, in.business_id);

  // ?25 is bound to both created_at and updated_at, so they start equal; business_date is stored
  // from the same day function the daily totals use.
  db.prepare(
        "INSERT INTO sales (id, business_id, branch_id, invoice_no, cashier_id, cashier_name, customer_id,"
        " customer_name, customer_phone, customer_email, customer_type, payment_method, is_split_payment,"
        " split_cash, split_bank, subtotal, global_discount, total_amount, amount_paid, balance_amount, cost_amount,"
        " status, search_text, business_date, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9,"
        " ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?25)")
      .args(sale.id, sale.business_id, sale.branch_id, sale.invoice_no, sale.cashier_id, sale.cashier_name,
            sale.customer_id, sale.customer_name, sale.customer_phone, sale.customer_email, sale.customer_type,
            sale.payment_method, sale.is_split_payment, sale.split_cash, sale.split_bank, sale.subtotal,
            sale.global_discount, sale.total_amount, sale.amount_paid, sale.balance_amount, sale.cost_amount,
            sale.status, search_text_of(sale), domain::business_date(sale.created_at_ms), sale.created_at_ms)
      .run();
  // line_no is the line's index from 0, which load_lines sorts by.
  for (std::size_t i = 0; i < sale.lines.size(); ++i) {
    const SaleLineRow& l = sale.lines[i];
    db.prepare(
          "INSERT INTO sale_lines (sale_id, line_no, item_id, name, category_id, category_name, package_type,"
          " quantity, pieces, selling_price, discount, amount, net_amount, cost_amount)"
          " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)")
        .args(sale.id, static_cast<std::int64_t>(i), l.item_id, l.name, l.category_id, l.category_name,
              l.package_type, l.quantity, l.pieces, l.selling_price, l.discount, l.amount, l.net_amount,
              l.cost_amount)
        .run();
  }
  // Must come after the lines are filled, since item totals are added one line at a time.
  apply_to_daily_totals(db, sale, 1);

  // A debt opens only for a positive balance, and it carries the whole total with what was paid:
  // total 10,000 with 6,000 paid gives amount 10,000 and paid 6,000.
  if (sale.balance_amount > 0) {
    NewDebt debt;
    debt.business_id = sale.business_id;
    debt.type = "RECEIVABLE";
    debt.party_name = sale.customer_name;
    debt.party_phone = sale.customer_phone;
    debt.customer_id = sale.customer_id;
    debt.sale_id = sale.id;
    debt.branch_id = sale.branch_id;
    debt.amount = sale.total_amount;
    debt.paid_amount = sale.amount_paid;
    debt.date_incurred = domain::business_date(sale.created_at_ms);
    debt.note = "Balance of sale " + sale.invoice_no;
    debt.created_at_ms = sale.created_at_ms;
    // Set so the returned sale carries the same debt id that kSaleSelect would read back.
    sale.debt_id = insert_debt(db, debt).id;
  }

  // With no branch row the name and location stay empty, as the COALESCE in kSaleSelect gives when
  // reading.
  auto branch = db.prepare("SELECT branch_name, location FROM branches WHERE id = ?1");
  branch.args(sale.branch_id);
  if (branch.step()) {
    sale.branch_name = branch.text(0);
    sale.branch_location = branch.text(1);
  }
  return sale;
}

// Matching business_id as well as id means a sale of another business is not found.
std::optional<SaleRow> find_sale(Database& db, const std::string& business_id, const std::string& id) {
  auto q = db.prepare(std::string(kSaleSelect) + " WHERE s.business_id = ?1 AND s.id = ?2");
  q.args(business_id, id);
  if (!q.step()) return std::nullopt;
  SaleRow sale = read_sale(q);
  load_lines(db, sale);
  return sale;
}

// The business days a period covers, when each of its bounds is a day's start: a sale's
// business_date is its day, so the kept daily counts then count exactly its sales. An open
// bound stays open ("" and "9999-12-31" bound every day).
std::optional<std::pair<std::string, std::string>> whole_days(const std::optional<domain::TimeSpan>& period) {
  std::pair<std::string, std::string> days{"", "9999-12-31"};
  if (!period) return days;
  // True only when ms is exactly the start of its business day; it writes that day's date into day
  // either way.
  auto starts_a_day = [](std::int64_t ms, std::string& day) {
    day = domain::business_date(ms);
    auto span = domain::business_day_span(day);
    return span && span->fromMs == ms;
  };
  std::string next;
  // An open start keeps "", and any other start that falls inside a day gives up the daily counts.
  if (period->fromMs != std::numeric_limits<std::int64_t>::min() && !starts_a_day(period->fromMs, days.first))
    return std::nullopt;
  // The end is exclusive, so the last day is the day of toMs - 1: from the start of day D to the
  // start of day D+2 covers D and D+1.
  if (period->toMs != std::numeric_limits<std::int64_t>::max()) {
    if (!starts_a_day(period->toMs, next)) return std::nullopt;
    days.second = domain::business_date(period->toMs - 1);
  }
  return days;
}

// Returns one page of sales, newest first, with the total matching the filters across all pages.
SalePage list_sales(Database& db, const std::string& business_id, const SaleQuery& query) {
  // Each "?n = ''" test makes its filter optional inside one fixed statement. Bindings: ?1
  // business, ?2 and ?3 period, ?4 branch, ?5 customer, ?6 search, ?7 pattern, ?8 category, ?9
  // limit, ?10 offset.
  static const std::string filters =
      " AND (?4 = '' OR s.branch_id = ?4)"
      " AND (?6 = '' OR s.search_text LIKE ?7 ESCAPE '\\')"
      " AND (?8 = '' OR EXISTS (SELECT 1 FROM sale_lines l WHERE l.sale_id = s.id AND l.category_id = ?8))";
  // A customer's history names the customer outright, so the planner walks that customer's
  // index alone; an optional customer filter would send it through every sale of the period.
  static const std::string business_where =
      " WHERE s.business_id = ?1 AND s.created_at >= ?2 AND s.created_at < ?3 AND (?5 = '' OR s.customer_id = ?5)" +
      filters;
  // No optional test on the customer here, as this form is used only when customer_id is set.
  static const std::string customer_where =
      " WHERE s.customer_id = ?5 AND s.business_id = ?1 AND s.created_at >= ?2 AND s.created_at < ?3" + filters;
  const std::string& where = query.customer_id.empty() ? business_where : customer_where;
  // Without a period, the lowest and highest int64 bounds let every created_at through.
  std::int64_t from = query.period ? query.period->fromMs : std::numeric_limits<std::int64_t>::min();
  std::int64_t to = query.period ? query.period->toMs : std::numeric_limits<std::int64_t>::max();
  // The pattern is bound to ?7 and matched with backslash as its escape character.
  std::string pattern = contains_pattern(query.search);
  SalePage page;
  // Counting a head office's million sales row by row took longer than reading the page; the
  // kept daily counts answer any period of whole days, of the business or one branch.
  auto days = query.search.empty() && query.category_id.empty() && query.customer_id.empty()
                  ? whole_days(query.period)
                  : std::nullopt;
  // The daily rows hold only business, branch and day, so they are used only without search,
  // category or customer filters, and only when whole_days accepts the period; otherwise COUNT(*)
  // runs over the sales themselves.
  if (days) {
    auto q = db.prepare(
        "SELECT COALESCE(SUM(sales_count), 0) FROM sales_daily WHERE business_id = ?1 AND business_date >= ?2"
        " AND business_date <= ?3 AND (?4 = '' OR branch_id = ?4)");
    q.args(business_id, days->first, days->second, query.branch_id);
    if (q.step()) page.total = q.i64(0);
  } else {
    auto q = db.prepare("SELECT COUNT(*) FROM sales s" + where);
    q.args(business_id, from, to, query.branch_id, query.customer_id, query.search, pattern, query.category_id);
    if (q.step()) page.total = q.i64(0);
  }
  static const std::string order = " ORDER BY s.created_at DESC, s.id DESC";
  // The rows a page skips are passed over in the index alone; only the page's own sales are
  // then read with their branch and debt (page 1,000 of a head office's history read 20,000
  // sales with theirs before).
  auto page_of = [](const std::string& where) {
    // The inner select picks the page's ids; the outer select repeats the order because IN keeps
    // none.
    return std::string(kSaleSelect) + " WHERE s.id IN (SELECT s.id FROM sales s" + where + order +
           " LIMIT ?9 OFFSET ?10)" + order;
  };
  // Built once and reused by every call.
  static const std::string business_page = page_of(business_where);
  static const std::string customer_page = page_of(customer_where);
  auto q = db.prepare(query.customer_id.empty() ? business_page : customer_page);
  // The offset is (page - 1) * limit, widened before the multiplication: page 3 with limit 20
  // skips 40 sales.
  q.args(business_id, from, to, query.branch_id, query.customer_id, query.search, pattern, query.category_id,
         query.limit, static_cast<std::int64_t>(query.page - 1) * query.limit);
  while (q.step()) page.rows.push_back(read_sale(q));
  // Lines are loaded for each row after the page statement has been stepped through.
  for (SaleRow& sale : page.rows) load_lines(db, sale);
  return page;
}

// Reads the sales table directly, so it answers any span, not only whole days, at a cost that
// grows with the number of sales; sums are rounded to money.
SalesFigures sales_figures(Database& db, const std::string& business_id, const std::string& branch_id,
                           const domain::TimeSpan& span) {
  auto q = db.prepare(
      "SELECT COUNT(*), COALESCE(SUM(total_amount), 0), COALESCE(SUM(total_amount - cost_amount), 0) FROM sales"
      " WHERE business_id = ?1 AND created_at >= ?2 AND created_at < ?3 AND (?4 = '' OR branch_id = ?4)");
  q.args(business_id, span.fromMs, span.toMs, branch_id);
  SalesFigures f;
  if (q.step()) f = {q.i64(0), domain::round_money(q.f64(1)), domain::round_money(q.f64(2))};
  return f;
}

// Returns false when the business has no such sale. Otherwise stock goes back and the daily share
// is removed, using the loaded sale, before its debts and its row are deleted.
bool delete_sale(Database& db, const std::string& business_id, const std::string& id) {
  auto sale = find_sale(db, business_id, id);
  if (!sale) return false;
  // Each line goes back with the package type and quantity it was recorded with.
  for (const SaleLineRow& line : sale->lines)
    return_stock_for_sale(db, business_id, line.item_id, line.package_type, line.quantity);
  apply_to_daily_totals(db, *sale, -1);
  delete_debts_of_sale(db, business_id, id);
  db.prepare("DELETE FROM sales WHERE business_id = ?1 AND id = ?2").args(business_id, id).run();
  return true;
}

bool correct_sale(Database& db, const std::string& business_id, const std::string& id, const SaleCorrection& change,
                  std::int64_t now_ms) {
  auto sale = find_sale(db, business_id, id);
  if (!sale) return false;
  // Moving a sale in time moves its share of the daily totals with it.
  apply_to_daily_totals(db, *sale, -1);
  if (change.customer_name) sale->customer_name = *change.customer_name;
  if (change.customer_phone) sale->customer_phone = *change.customer_phone;
  if (change.customer_email) sale->customer_email = *change.customer_email;
  if (change.note) sale->note = *change.note;
  if (change.created_at_ms) sale->created_at_ms = *change.created_at_ms;
  apply_to_daily_totals(db, *sale, 1);
  // search_text is rebuilt because the customer fields it contains may have changed, and
  // business_date follows the new created_at.
  db.prepare(
        "UPDATE sales SET customer_name = ?3, customer_phone = ?4, customer_email = ?5, note = ?6, created_at = ?7,"
        " business_date = ?8, search_text = ?9, updated_at = ?10 WHERE business_id = ?1 AND id = ?2")
      .args(business_id, id, sale->customer_name, sale->customer_phone, sale->customer_email, sale->note,
            sale->created_at_ms, domain::business_date(sale->created_at_ms), search_text_of(*sale), now_ms)
      .run();
  return true;
}

}  // namespace kudiro::storage
