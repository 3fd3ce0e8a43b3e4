// Customers: the customer list and history read with view_customers, written
// with manage_customers. The till (create_sales) may also search customers and
// add one, as its customer picker does.
#include "domain/ids.hpp"
#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"
#include "http/api_error.hpp"
#include "http/audit.hpp"
#include "http/paging.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "routes/sales_access.hpp"
#include "routes/sales_json.hpp"
#include "routes/sales_period.hpp"
#include "storage/customers_store.hpp"
#include "storage/sales_store.hpp"

namespace kudiro::routes {

using namespace http;

namespace {

// Looks the :id up only inside the caller's business. A malformed id skips the store, and a
// foreign or unknown id also finds nothing, so all three get the same 404 and nothing else runs.
storage::Customer customer_of(Request& req) {
  const auto& id = req.param("id");
  auto c = domain::is_id(id) ? storage::find_customer(req.db, req.auth().business_id, id) : std::nullopt;
  if (!c) throw ApiError::not_found("Customer not found.");
  return *c;
}

// Reads the form over `c`; every field but the name may be left out or empty.
void read_form(Fields& f, storage::CustomerFields& c, bool creating) {
  auto name = f.text("name", creating ? Need::required : Need::optional, 120);
  if (name && name->empty()) f.problem("name must not be empty");
  auto phone = f.text("phone", Need::optional, 40);
  auto email = f.email("email", Need::optional);
  auto address = f.text("address", Need::optional, 300);
  auto city = f.text("city", Need::optional, 100);
  auto state = f.text("state", Need::optional, 100);
  auto notes = f.text("notes", Need::optional, 2000);
  // Only fields that were sent overwrite `c`. On update `c` holds the stored values from
  // customer_of, so an omitted field keeps its value, while a field sent as empty text replaces it
  // with empty text.
  if (name) c.name = *name;
  if (phone) c.phone = *phone;
  if (email) c.email = *email;
  if (address) c.address = *address;
  if (city) c.city = *city;
  if (state) c.state = *state;
  if (notes) c.notes = *notes;
}

// One customer per phone and per e-mail in a business, so sales and debts of
// one person are not scattered over copies.
void refuse_duplicate(Request& req, const storage::CustomerFields& c, const std::string& except_id) {
  // except_id keeps the customer being edited out of the search, or it would always match its own
  // phone and e-mail. Creation passes "" because the new customer has no id yet.
  auto same = storage::find_duplicate_customers(req.db, req.auth().business_id, c.phone, c.email, except_id);
  if (same.empty()) return;
  // Only the first match is named. The empty-phone check means that when the new phone is blank
  // and the match shares only the e-mail, the message says "email", not "phone number".
  const auto& other = same.front().fields;
  bool phone = !c.phone.empty() && other.phone == c.phone;
  throw ApiError::conflict(std::string("A customer with this ") + (phone ? "phone number" : "email") +
                           " already exists: " + other.name + ".");
}

}  // namespace

void register_customers_routes(Router& r) {
  // create_sales is accepted alongside view_customers so the till's customer picker can search. An
  // empty status means no status filter; any other value must be one of the three names.
  r.get("/customers", Access::Signed, [](Request& req) {
    require_any_permission(req.auth(), {"view_customers", "create_sales"});
    QueryFields q(req);
    auto page = read_paging(q);
    storage::CustomerQuery query;
    query.search = q.text("search").value_or("");
    query.status = q.text("status").value_or("");
    // Problems from read_paging and from this status check collect in one list, and q.check() at
    // the next line raises them together before the store is queried.
    if (!query.status.empty() && query.status != "ACTIVE" && query.status != "INACTIVE" && query.status != "ARCHIVED")
      q.problems().push_back("status must be one of ACTIVE, INACTIVE, ARCHIVED");
    q.check();
    // The page values are narrowed to int only after q.check() has passed.
    query.page = static_cast<int>(page.page);
    query.limit = static_cast<int>(page.limit);
    auto found = storage::list_customers(req.db, req.auth().business_id, query);
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& c : found.rows) rows.push_back(customer_json(c));
    return Reply::ok(paged(rows, found.total, page));
  });

  // Lets a form warn before saving, with the same store search refuse_duplicate uses. excludeId
  // plays the role of except_id, so an edited customer does not match itself. Unlike
  // refuse_duplicate, every match is returned, not just the first.
  r.get("/customers/check-duplicate", Access::Signed, [](Request& req) {
    require_any_permission(req.auth(), {"view_customers", "create_sales"});
    QueryFields q(req);
    auto phone = q.text("phone").value_or("");
    auto email = q.text("email").value_or("");
    auto except = q.text("excludeId").value_or("");
    q.check();
    nlohmann::json matches = nlohmann::json::array();
    for (const auto& c : storage::find_duplicate_customers(req.db, req.auth().business_id, phone, email, except))
      matches.push_back(customer_json(c));
    return Reply::ok({{"isDuplicate", !matches.empty()}, {"duplicates", matches}});
  });

  r.get("/customers/:id", Access::Signed, [](Request& req) {
    require_any_permission(req.auth(), {"view_customers", "create_sales"});
    return Reply::ok(customer_json(customer_of(req)));
  });

  // create_sales may add a customer without manage_customers, as the till's picker does. The whole
  // form is checked before the transaction opens. If refuse_duplicate throws, commit is never
  // reached, so neither the insert nor the audit entry is committed.
  r.post("/customers", Access::Signed, [](Request& req) {
    require_any_permission(req.auth(), {"manage_customers", "create_sales"});
    storage::CustomerFields fields;
    Fields f(req.json());
    read_form(f, fields, true);
    f.check();
    storage::Transaction tx(req.db);
    refuse_duplicate(req, fields, "");
    auto c = storage::insert_customer(req.db, req.auth().business_id, fields, domain::now_utc_ms());
    record_audit(req, "Added customer " + c.fields.name, "customers");
    tx.commit();
    return Reply::created(customer_json(c));
  });

  // Editing needs manage_customers; the till cannot edit. The form is read over the stored fields,
  // so the duplicate check at 122 sees the merged record. For example, changing only the e-mail
  // still compares the phone that was kept.
  r.patch("/customers/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_customers");
    auto c = customer_of(req);
    Fields f(req.json());
    read_form(f, c.fields, false);
    f.check();
    storage::Transaction tx(req.db);
    refuse_duplicate(req, c.fields, c.id);
    storage::update_customer(req.db, req.auth().business_id, c.id, c.fields, domain::now_utc_ms());
    record_audit(req, "Updated customer " + c.fields.name, "customers");
    tx.commit();
    // The customer is read back after the update so the reply shows the record as stored, not the
    // in-memory copy.
    return Reply::ok(customer_json(*storage::find_customer(req.db, req.auth().business_id, c.id)));
  });

  r.patch("/customers/:id/archive", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_customers");
    auto c = customer_of(req);
    storage::Transaction tx(req.db);
    // Nothing here refuses an already archived customer; archiving again just writes the status
    // once more.
    storage::set_customer_status(req.db, req.auth().business_id, c.id, "ARCHIVED", domain::now_utc_ms());
    record_audit(req, "Archived customer " + c.fields.name, "customers");
    tx.commit();
    return Reply::ok(customer_json(*storage::find_customer(req.db, req.auth().business_id, c.id)));
  });

  r.del("/customers/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_customers");
    auto c = customer_of(req);
    storage::Transaction tx(req.db);
    // delete_customer reports has_sales instead of removing a customer with sales. The throw comes
    // before the audit entry and commit, so nothing from this request is committed.
    if (storage::delete_customer(req.db, req.auth().business_id, c.id) == storage::CustomerDeletion::has_sales)
      throw ApiError::conflict("This customer has sales history and cannot be deleted — archive them instead.");
    record_audit(req, "Deleted customer " + c.fields.name, "customers");
    tx.commit();
    return Reply::ok({{"message", "Customer deleted."}, {"data", {{"_id", c.id}}}});
  });

  r.get("/customers/:id/sales", Access::Signed, [](Request& req) {
    // Sales history needs view_customers itself; unlike the list and detail routes, create_sales
    // is not enough.
    require_permission(req.auth(), "view_customers");
    auto c = customer_of(req);
    QueryFields q(req);
    // Passes 10 to read_paging, where the list routes rely on its default.
    auto page = read_paging(q, 10);
    storage::SaleQuery query;
    query.period = read_sales_period(q);
    q.check();
    // The customer filter comes from the looked-up record, after q.check(), so it is always a
    // customer of this business.
    query.customer_id = c.id;
    query.page = static_cast<int>(page.page);
    query.limit = static_cast<int>(page.limit);
    auto found = storage::list_sales(req.db, req.auth().business_id, query);
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& s : found.rows) rows.push_back(sale_json(s));
    return Reply::ok(paged(rows, found.total, page));
  });

  r.get("/customers/:id/summary", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "view_customers");
    auto c = customer_of(req);
    QueryFields q(req);
    auto period = read_sales_period(q);
    q.check();
    // The summary is limited to the period read from the query. Money figures go through
    // round_money, and lastPurchaseDate is null when the store gives no last purchase.
    auto s = storage::customer_summary(req.db, req.auth().business_id, c.id, period);
    return Reply::ok({{"totalPurchases", s.total_purchases},
                      {"totalSpent", domain::round_money(s.total_spent)},
                      {"avgOrderValue", domain::round_money(s.avg_order_value)},
                      {"lastPurchaseDate", s.last_purchase_ms ? nlohmann::json(domain::iso_utc(*s.last_purchase_ms))
                                                              : nlohmann::json(nullptr)}});
  });

  r.get("/customers/:id/top-products", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "view_customers");
    auto c = customer_of(req);
    QueryFields q(req);
    auto period = read_sales_period(q);
    // limit is checked by q.integer with the values 5, 1 and 50 before q.check(), then narrowed to
    // int for the store call.
    auto limit = q.integer("limit", 5, 1, 50);
    q.check();
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : storage::customer_top_products(req.db, req.auth().business_id, c.id, period,
                                                        static_cast<int>(limit)))
      list.push_back({{"itemId", p.item_id},
                      {"name", p.name},
                      {"totalQuantity", p.total_quantity},
                      {"salesCount", p.sales_count},
                      {"totalAmountSpent", domain::round_money(p.total_amount_spent)}});
    return Reply::ok(list);
  });
}

}  // namespace kudiro::routes
