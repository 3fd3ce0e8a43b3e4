// The orders board (manage_fashion_orders): orders move between the seven
// workshop stages in any direction, since a garment can go back for rework.
#include <algorithm>

#include "domain/fashion_rules.hpp"
#include "domain/ids.hpp"
#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"
#include "http/api_error.hpp"
#include "http/audit.hpp"
#include "http/validation.hpp"
#include "routes/fashion_json.hpp"
#include "routes/fashion_routes.hpp"
#include "storage/customers_store.hpp"
#include "storage/fashion_orders_store.hpp"

namespace kudiro::routes {

using namespace http;

namespace {

// About what one order takes as JSON text, with a client and a short description.
constexpr std::size_t kOrderTextGuess = 420;

// Lists every stage in the message, so it stays in step with order_stages().
std::string stage_problem() { return "status must be one of " + domain::listed(domain::order_stages()); }

// A malformed id gives not found without a query, the same answer as a missing order or one of
// another business.
storage::FashionOrder order_of(Request& req) {
  const auto& id = req.param("id");
  auto order = domain::is_id(id) ? storage::find_fashion_order(req.db, req.auth().business_id, id) : std::nullopt;
  if (!order) throw ApiError::not_found("Order not found.");
  return *order;
}

}  // namespace

void register_fashion_orders_routes(Router& r) {
  r.get("/fashion/orders", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_fashion_orders");
    QueryFields q(req);
    auto paging = read_list_paging(q);
    auto status = q.text("status").value_or("");
    // An empty status lists orders of every stage.
    if (!status.empty() && !domain::is_order_stage(status)) q.problems().push_back(stage_problem());
    q.check();
    const auto& business = req.auth().business_id;
    storage::FashionOrderSlice slice;
    // Unpaged, the slice keeps its defaults; a missing limit counts as the total below.
    if (paging.paged) slice = {paging.page.offset(), paging.page.limit};
    auto total = storage::count_fashion_orders(req.db, business, status);
    // Estimates how many rows the scan will write, for sizing the buffer. Example: total 45,
    // offset 40, limit 20 gives clamp(5, 0, 20) = 5. Offset 60 gives clamp(-15, 0, 20) = 0.
    // Unpaged, the limit becomes the total.
    auto rows = std::clamp<std::int64_t>(total - slice.offset, 0, slice.limit.value_or(total));
    // Room for the whole answer at once: growing a text of megabytes step by step costs
    // more than writing it.
    std::string text;
    // The extra 200 covers the envelope and the meta text.
    text.reserve(static_cast<std::size_t>(rows) * kOrderTextGuess + 200);
    text = "{\"data\":[";
    bool first = true;
    // Each order is written as it is scanned, so no list of orders is held in memory. The total
    // comes from a separate count made before the scan.
    storage::scan_fashion_orders(req.db, business, status, slice, [&](const storage::FashionOrderView& order) {
      if (!first) text += ',';
      first = false;
      append_fashion_order_text(text, order);
    });
    // The meta is taken from list_answer with an empty array, so it matches the meta of the other
    // lists.
    text += "],\"meta\":" + list_answer(nlohmann::json::array(), total, paging)["meta"].dump() + "}";
    return Reply::file(std::move(text), "application/json");
  });

  r.post("/fashion/orders", Access::Signed, [](Request& req) {
    const auto& ctx = req.auth();
    require_permission(ctx, "manage_fashion_orders");
    Fields f(req.json());
    storage::NewFashionOrder order;
    auto customer_id = f.text("customerId", Need::optional, 100);
    order.customer_name = f.text("customerName", Need::optional, 120).value_or("");
    auto total = f.number("totalAmount", Need::required, 0.0);
    order.status = f.one_of("status", Need::optional, domain::order_stages()).value_or("");
    if (order.status.empty()) order.status = "order_received";
    order.description = f.text("description", Need::optional, 2000).value_or("");
    // An invalid date is still assigned, but f.check() throws before it is stored.
    if (auto due = f.text("dueDate", Need::optional, 10); due && !due->empty()) {
      if (!domain::business_day_span(*due)) f.problem("dueDate must be a date written YYYY-MM-DD");
      order.due_date = due;
    }
    // A known client's id is stored. Its name fills customerName only when none was sent: sending
    // only customerId for client "Ada" stores "Ada".
    if (customer_id && !customer_id->empty()) {
      auto known = domain::is_id(*customer_id) ? storage::find_customer(req.db, ctx.business_id, *customer_id)
                                               : std::nullopt;
      if (!known) f.problem("customerId does not name a customer of this business");
      else {
        order.customer_id = known->id;
        if (order.customer_name.empty()) order.customer_name = known->fields.name;
      }
    } else if (order.customer_name.empty()) {
      f.problem("customerId or customerName is required");
    }
    f.check();
    // Rounded only after validation passes; the store never sees the unrounded total.
    order.total_amount = domain::round_money(*total);
    storage::Transaction tx(req.db);
    auto made = storage::insert_fashion_order(req.db, ctx.business_id, order, domain::now_utc_ms());
    record_audit(req, "Took tailoring order #" + std::to_string(made.order_number) + " for " + made.customer_name,
                 "fashion");
    tx.commit();
    return Reply::created({{"data", fashion_order_json(made)}});
  });

  r.patch("/fashion/orders/:id/status", Access::Signed, [](Request& req) {
    const auto& ctx = req.auth();
    require_permission(ctx, "manage_fashion_orders");
    auto order = order_of(req);
    Fields f(req.json());
    auto status = f.text("status", Need::required, 40);
    // Any stage may follow any other; only membership in order_stages is checked.
    if (status && !domain::is_order_stage(*status)) f.problem(stage_problem());
    f.check();
    storage::Transaction tx(req.db);
    storage::set_fashion_order_status(req.db, ctx.business_id, order.id, *status, domain::now_utc_ms());
    // The audit names the previous stage from the order loaded before the update.
    record_audit(req, "Moved tailoring order #" + std::to_string(order.order_number) + " from " + order.status +
                          " to " + *status, "fashion");
    tx.commit();
    // Re-read so the answer carries the stored status and update time.
    return Reply::ok({{"data", fashion_order_json(*storage::find_fashion_order(req.db, ctx.business_id, order.id))}});
  });
}

}  // namespace kudiro::routes
