// Sales: the till records them (create_sales), sales history reads them
// (view_sales_history), and reversing one — deleting or correcting it — is a
// refund matter (process_refund).
#include <cmath>

#include "domain/ids.hpp"
#include "domain/permissions.hpp"
#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"
#include "domain/sales_payment.hpp"
#include "http/api_error.hpp"
#include "http/audit.hpp"
#include "http/body_number.hpp"
#include "http/paging.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "routes/acting_member.hpp"
#include "routes/sale_branch.hpp"
#include "routes/sale_request.hpp"
#include "routes/sales_access.hpp"
#include "routes/sales_json.hpp"
#include "routes/sales_period.hpp"
#include "storage/branch_store.hpp"
#include "storage/customers_store.hpp"
#include "storage/sales_store.hpp"
#include "storage/user_store.hpp"

namespace kudiro::routes {

using namespace http;
using nlohmann::json;

namespace {

// Stored as the buyer's name whenever no buyer was named.
constexpr const char* kWalkIn = "Walk-in Customer";

// An empty name and the walk-in label both mean no named buyer.
bool is_walk_in(const std::string& name) { return name.empty() || name == kWalkIn; }

// saveAsCustomer: the typed buyer becomes a customer, or is recognised as the
// one already kept under the same phone or e-mail.
std::string customer_from_typed(Request& req, const storage::NewSale& sale) {
  const auto& business = req.auth().business_id;
  // Any customer already kept under the same phone or e-mail is reused, the first one found. This
  // runs inside the sale's transaction, so a new customer is rolled back with a sale that fails to
  // record.
  auto same = storage::find_duplicate_customers(req.db, business, sale.customer_phone, sale.customer_email, "");
  if (!same.empty()) return same.front().id;
  storage::CustomerFields fields;
  fields.name = sale.customer_name;
  fields.phone = sale.customer_phone;
  fields.email = sale.customer_email;
  auto made = storage::insert_customer(req.db, business, fields, sale.created_at_ms);
  record_audit(req, "Added customer " + made.fields.name + " at the till", "customers");
  return made.id;
}

storage::SaleRow sale_of(Request& req) {
  const auto& id = req.param("id");
  // A malformed id answers not found just like an unknown id or one from another business.
  auto sale = domain::is_id(id) ? storage::find_sale(req.db, req.auth().business_id, id) : std::nullopt;
  if (!sale) throw ApiError::not_found("Sale not found.");
  return *sale;
}

// Formats an amount with the naira sign and two decimals, e.g. 1250.5 gives "₦1250.50".
std::string naira(double amount) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "\u20A6%.2f", amount);
  return buf;
}

}  // namespace

void register_sales_routes(Router& r) {
  // Every problem from the lines, the fields and the line validation is gathered first, so the
  // client gets them all in one answer.
  r.post("/sales", Access::Signed, [](Request& req) {
    const auto& ctx = req.auth();
    require_permission(ctx, "create_sales");
    const json& body = req.json();
    Fields f(body);
    std::vector<std::string> problems;
    storage::NewSale sale;
    sale.business_id = ctx.business_id;
    // Line problems go straight into `problems`; field problems are copied in below.
    sale.lines = read_sale_lines(body, kTillLineKeys, problems);
    auto method = f.text("paymentMethod", Need::required, 40);
    auto is_split = f.boolean("isSplitPayment", Need::optional).value_or(false);
    auto amount_paid = f.number("amountPaid", Need::optional);
    auto branch_id = f.text("branchId", Need::optional, 100);
    auto customer_id = f.text("customerId", Need::optional, 100);
    auto name = f.text("customerName", Need::optional, 120).value_or("");
    auto phone = f.text("customerPhone", Need::optional, 40).value_or("");
    auto email = f.text("customerEmail", Need::optional, 254).value_or("");
    auto discount = f.number("globalDiscount", Need::optional).value_or(0);
    auto type = f.text("customerType", Need::optional, 40).value_or("NORMAL");
    auto save_customer = f.boolean("saveAsCustomer", Need::optional).value_or(false);
    domain::PaymentRequest pay;
    pay.paymentMethod = method.value_or("");
    pay.isSplitPayment = is_split;
    pay.amountPaid = amount_paid;
    // Split amounts are read only when the sale says it is split.
    if (is_split && body.contains("splitPayment")) {
      pay.splitCash = finite_number_at(body["splitPayment"], "cash");
      pay.splitBank = finite_number_at(body["splitPayment"], "bank");
    }
    for (auto& p : f.problems()) problems.push_back(p);
    for (auto& p : domain::validate_sale_lines(sale.lines, discount)) problems.push_back(p);
    if (!problems.empty()) throw ApiError::invalid(problems);

    // A known customer fills in only what the request left blank; typed name, phone and e-mail
    // win.
    if (customer_id && !customer_id->empty()) {
      auto known = domain::is_id(*customer_id) ? storage::find_customer(req.db, ctx.business_id, *customer_id)
                                               : std::nullopt;
      if (!known) throw ApiError::invalid({"customerId does not name a customer of this business"});
      sale.customer_id = known->id;
      if (is_walk_in(name)) name = known->fields.name;
      if (phone.empty()) phone = known->fields.phone;
      if (email.empty()) email = known->fields.email;
    }
    sale.customer_name = is_walk_in(name) ? kWalkIn : name;
    sale.customer_phone = phone;
    sale.customer_email = email;
    sale.customer_type = type.empty() ? "NORMAL" : type;
    // A buyer counts as named when linked to a customer, or when a real name comes with a phone;
    // settle_payment receives this.
    pay.customerNamed = sale.customer_id || (!is_walk_in(name) && !phone.empty());

    // Totals come first because settlement checks the payment against the total amount.
    sale.totals = domain::compute_sale_totals(sale.lines, discount);
    sale.payment = domain::settle_payment(pay, sale.totals.totalAmount);
    if (!sale.payment.errors.empty()) throw ApiError::invalid(sale.payment.errors);

    auto branch = branch_for_sale(req, branch_id);
    sale.branch_id = branch.id;
    auto cashier = member_acting_for(req, kSaleCashier);
    sale.cashier_id = cashier.id;
    sale.cashier_name = cashier.name;
    // The sale's time is the server's clock, not the client's.
    sale.created_at_ms = domain::now_utc_ms();

    // Customer creation, the sale and its audit entry commit together or not at all.
    storage::Transaction tx(req.db);
    // saveAsCustomer does nothing when a customer is already linked or the buyer is walk-in.
    if (save_customer && !sale.customer_id && !is_walk_in(name)) sale.customer_id = customer_from_typed(req, sale);
    auto recorded = storage::record_sale(req.db, sale);
    std::string action = "Recorded sale " + recorded.invoice_no + " of " + naira(recorded.total_amount);
    record_audit(req, action + sent_for_member_note(cashier, "rung up"), "sales", recorded.branch_id);
    tx.commit();
    return Reply::created(sale_json(recorded));
  }, Lane::Writer);

  r.get("/sales", Access::Signed, [](Request& req) {
    const auto& ctx = req.auth();
    require_permission(ctx, "view_sales_history");
    QueryFields q(req);
    auto page = read_paging(q);
    storage::SaleQuery query;
    query.search = q.text("search").value_or("");
    query.branch_id = q.text("branchId").value_or("");
    query.category_id = q.text("category").value_or("");
    query.customer_id = q.text("customerId").value_or("");
    // Period problems join the other query problems, and check reports them all at once.
    query.period = read_sales_period(q);
    q.check();
    query.page = static_cast<int>(page.page);
    query.limit = static_cast<int>(page.limit);
    auto found = storage::list_sales(req.db, ctx.business_id, query);
    json rows = json::array();
    for (const auto& s : found.rows) rows.push_back(sale_json(s));
    // Today is the business's day, whatever day the filters look at.
    auto today = *domain::business_day_span(domain::business_date(domain::now_utc_ms()));
    // Today's figures follow only the branch filter; search, category, customer and period do not
    // narrow them.
    auto figures = storage::sales_figures(req.db, ctx.business_id, query.branch_id, today);
    json answer = paged(rows, found.total, page);
    answer["todayRevenue"] = figures.revenue;
    answer["todayTransactions"] = figures.count;
    return Reply::ok(answer);
  });

  r.get("/sales/:id", Access::Signed, [](Request& req) {
    // Any one of the three permissions is enough to read a single sale.
    require_any_permission(req.auth(), {"view_sales_history", "create_sales", "view_customers"});
    return Reply::ok(sale_json(sale_of(req)));
  });

  r.patch("/sales/:id", Access::Signed, [](Request& req) {
    const auto& ctx = req.auth();
    require_permission(ctx, "process_refund");
    auto sale = sale_of(req);
    Fields f(req.json());
    storage::SaleCorrection change;
    change.customer_name = f.text("customerName", Need::optional, 120);
    change.customer_phone = f.text("customerPhone", Need::optional, 40);
    change.customer_email = f.text("customerEmail", Need::optional, 254);
    change.note = f.text("note", Need::optional, 1000);
    // Moving a sale to the day it really happened (a till that was offline
    // over midnight) changes the books of two days: the owner's call.
    if (auto when = f.text("createdAt", Need::optional, 40)) {
      require_owner(ctx);
      // The first ten characters must be a business day and the whole text a UTC time. E.g.
      // "2026-03-05T14:02:11.000Z" gives the day "2026-03-05".
      auto day = when->size() >= 10 ? domain::business_day_span(when->substr(0, 10)) : std::nullopt;
      auto ms = domain::parse_iso_utc(*when);
      // The problem stops the request at check below, so an unreadable time is never stored.
      if (!day || !ms) f.problem("createdAt must be an ISO 8601 time such as 2026-03-05T14:02:11.000Z");
      change.created_at_ms = ms;
    }
    // Clearing the name turns the sale back into a walk-in sale.
    if (change.customer_name && change.customer_name->empty()) change.customer_name = kWalkIn;
    f.check();
    storage::Transaction tx(req.db);
    storage::correct_sale(req.db, ctx.business_id, sale.id, change, domain::now_utc_ms());
    record_audit(req, "Corrected sale " + sale.invoice_no, "sales", sale.branch_id);
    tx.commit();
    // Read again after the correction so the reply shows what was stored.
    return Reply::ok(sale_json(*storage::find_sale(req.db, ctx.business_id, sale.id)));
  }, Lane::Writer);

  r.del("/sales/:id", Access::Signed, [](Request& req) {
    const auto& ctx = req.auth();
    require_permission(ctx, "process_refund");
    // Read before deleting so that the invoice number and branch are still at hand for the audit
    // entry.
    auto sale = sale_of(req);
    storage::Transaction tx(req.db);
    storage::delete_sale(req.db, ctx.business_id, sale.id);
    record_audit(req, "Deleted sale " + sale.invoice_no + " and returned its stock", "sales", sale.branch_id);
    tx.commit();
    return Reply::ok({{"message", "Sale deleted and stock reversed."}, {"data", {{"_id", sale.id}}}});
  }, Lane::Writer);
}

}  // namespace kudiro::routes
