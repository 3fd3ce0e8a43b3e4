// Tailoring clients are the business's customers; their body measurements are
// read with view_fashion_customers or view_fashion_measurements and taken down
// with manage_fashion_orders (measuring is part of taking an order).
#include <cmath>
#include <limits>

#include "domain/ids.hpp"
#include "domain/sales_calendar.hpp"
#include "http/api_error.hpp"
#include "http/audit.hpp"
#include "http/body_number.hpp"
#include "http/validation.hpp"
#include "routes/fashion_json.hpp"
#include "routes/fashion_routes.hpp"
#include "routes/sales_access.hpp"
#include "routes/sales_json.hpp"
#include "storage/customers_store.hpp"
#include "storage/fashion_measurements_store.hpp"

namespace kudiro::routes {

using namespace http;

namespace {

// Caps how many named measurements one record may hold. The problem text at the size check spells
// out 100, so the two must change together.
constexpr std::size_t kMaxValues = 100;

// Lets a caller through when it holds either of the two reading permissions; a holder of only
// manage_fashion_orders cannot list clients or read their measurements.
void require_client_reader(const AuthContext& ctx) {
  require_any_permission(ctx, {"view_fashion_customers", "view_fashion_measurements"});
}

// A malformed id is answered as not found without asking the store. The lookup is scoped to the
// caller's business, so a client of another business gets the same answer as a missing one.
storage::Customer client_of(Request& req, const std::string& id) {
  auto c = domain::is_id(id) ? storage::find_customer(req.db, req.auth().business_id, id) : std::nullopt;
  if (!c) throw ApiError::not_found("Customer not found.");
  return *c;
}

// Written as text: the values keep the order the tailor took them in.
Reply ordered_reply(int status, const nlohmann::ordered_json& body) {
  // Reply::file sends the dumped text unchanged, so the ordered body's member order reaches the
  // client. The status is set afterwards because file takes only the body and its type.
  Reply reply = Reply::file(body.dump(), "application/json");
  reply.status = status;
  return reply;
}

}  // namespace

void register_fashion_clients_routes(Router& r) {
  r.get("/fashion/customers", Access::Signed, [](Request& req) {
    require_client_reader(req.auth());
    QueryFields q(req);
    auto paging = read_list_paging(q);
    storage::CustomerQuery query;
    query.search = q.text("search").value_or("");
    // Runs after every query field is read, so all query problems are reported in one error before
    // the store is asked.
    q.check();
    query.page = paging.paged ? static_cast<int>(paging.page.page) : 1;
    // Without page or limit, a single page of int max rows returns every matching client;
    // list_answer then reports that whole list as one page.
    query.limit = paging.paged ? static_cast<int>(paging.page.limit) : std::numeric_limits<int>::max();
    auto found = storage::list_customers(req.db, req.auth().business_id, query);
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& c : found.rows) rows.push_back(customer_json(c));
    return Reply::ok(list_answer(std::move(rows), found.total, paging));
  });

  r.get("/fashion/measurements/customer/:id", Access::Signed, [](Request& req) {
    require_client_reader(req.auth());
    auto client = client_of(req, req.param("id"));
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& m : storage::list_measurements(req.db, req.auth().business_id, client.id))
      rows.push_back(measurement_json(m));
    return ordered_reply(200, {{"data", std::move(rows)}});
  });

  r.post("/fashion/measurements", Access::Signed, [](Request& req) {
    const auto& ctx = req.auth();
    require_permission(ctx, "manage_fashion_orders");
    // Called only for its check; the plain object it yields is not used.
    req.json();  // refuses a body that is not a JSON object
    // Parsed again keeping member order: a plain object would sort the values by name.
    auto body = nlohmann::ordered_json::parse(req.raw.body, nullptr, false);
    std::vector<std::string> problems;
    std::string customer_id;
    // A customerId that is not a string is treated as missing.
    if (body.contains("customerId") && body["customerId"].is_string()) customer_id = body["customerId"];
    if (customer_id.empty()) problems.push_back("customerId is required");
    std::vector<std::pair<std::string, double>> values;
    if (!body.contains("values") || !body["values"].is_object() || body["values"].empty()) {
      problems.push_back("values must be an object of at least one measurement name and its inches");
    } else if (body["values"].size() > kMaxValues) {
      problems.push_back("values must hold at most 100 measurements");
    } else {
      // items() on ordered_json walks members in the order they were sent, so values keeps that
      // order. Every bad entry adds its own problem rather than stopping at the first.
      for (const auto& [name, value] : body["values"].items()) {
        if (name.empty() || name.size() > 60) problems.push_back("values: a name must have 1 to 60 characters");
        else if (auto inches = http::finite_number(value); !inches || *inches <= 0)
          problems.push_back("values." + name + " must be a number of inches above 0");
        else values.emplace_back(name, *inches);
      }
    }
    // All body problems are thrown together before the client is looked up. A bad body with an
    // unknown customer therefore reports the body problems, not a 404.
    if (!problems.empty()) throw ApiError::invalid(problems);
    auto client = client_of(req, customer_id);
    // The insert and its audit entry share one transaction, committed only after both are written.
    storage::Transaction tx(req.db);
    auto made = storage::insert_measurement(req.db, ctx.business_id, client.id, values, domain::now_utc_ms());
    record_audit(req, "Took measurements of " + client.fields.name, "fashion");
    tx.commit();
    return ordered_reply(201, {{"data", measurement_json(made)}});
  });
}

}  // namespace kudiro::routes
