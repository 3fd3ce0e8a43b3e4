// The tailoring till's sales, booked in the business's one sales register so
// they show in sales history, the dashboard and sales analytics like any other.
// The service prices each line as sent but works out amounts, costs and totals
// itself, and never refuses a sale for stock: a queued sale from an offline
// till happened already.
#include <algorithm>

#include "domain/fashion_rules.hpp"
#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"
#include "http/api_error.hpp"
#include "http/audit.hpp"
#include "http/validation.hpp"
#include "routes/acting_member.hpp"
#include "routes/fashion_routes.hpp"
#include "routes/sale_branch.hpp"
#include "routes/sale_request.hpp"
#include "routes/sales_json.hpp"
#include "routes/sales_period.hpp"
#include "storage/fashion_items_store.hpp"
#include "storage/sales_store.hpp"
#include "storage/user_store.hpp"

namespace kudiro::routes {

using namespace http;
using nlohmann::json;

namespace {

constexpr const char* kWalkIn = "Walk-in Customer";

// Each line is sold in its item's own unit; a line whose item is gone keeps the
// unit it was sent with.
void take_units_from_items(Request& req, std::vector<domain::SaleLine>& lines) {
  for (auto& line : lines) {
    auto known = storage::find_fashion_item(req.db, req.auth().business_id, line.itemId);
    line.packageType = known ? known->fields.unit : line.packageType.substr(0, 40);
  }
}

// The register's sale with what each line and the whole earned over the
// stored buying price.
json fashion_sale_json(const storage::SaleRow& sale) {
  json answer = sale_json(sale);
  for (std::size_t i = 0; i < sale.lines.size() && i < answer["items"].size(); ++i)
    answer["items"][i]["profit"] = domain::round_money(sale.lines[i].net_amount - sale.lines[i].cost_amount);
  answer["totalProfit"] = domain::round_money(sale.total_amount - sale.cost_amount);
  return answer;
}

}  // namespace

void register_fashion_sales_routes(Router& r) {
  r.post("/fashion/sales", Access::Signed, [](Request& req) {
    const auto& ctx = req.auth();
    require_permission(ctx, "create_sales");
    const json& body = req.json();
    Fields f(body);
    std::vector<std::string> problems;
    storage::NewSale sale;
    sale.business_id = ctx.business_id;
    sale.lines = read_sale_lines(body, kFashionTillLineKeys, problems);
    auto method = f.one_of("paymentMethod", Need::required, {"cash", "transfer", "card", "debt"});
    auto branch_id = f.text("branchId", Need::optional, 100);
    for (auto& p : f.problems()) problems.push_back(p);
    for (auto& p : domain::validate_fashion_sale_lines(sale.lines))
      if (std::find(problems.begin(), problems.end(), p) == problems.end()) problems.push_back(p);
    if (!problems.empty()) throw ApiError::invalid(problems);
    take_units_from_items(req, sale.lines);

    sale.customer_name = kWalkIn;
    sale.customer_type = "NORMAL";
    sale.totals = domain::compute_sale_totals(sale.lines, 0);
    sale.payment = domain::settle_fashion_payment(*method, sale.totals.totalAmount);
    if (!sale.payment.errors.empty()) throw ApiError::invalid(sale.payment.errors);
    sale.branch_id = branch_for_sale(req, branch_id).id;
    auto cashier = member_acting_for(req, kSaleCashier);
    sale.cashier_id = cashier.id;
    sale.cashier_name = cashier.name;
    sale.created_at_ms = domain::now_utc_ms();

    storage::Transaction tx(req.db);
    auto recorded = storage::record_sale(req.db, sale);
    record_audit(req, "Recorded tailoring sale " + recorded.invoice_no + sent_for_member_note(cashier, "rung up"), "fashion", recorded.branch_id);
    tx.commit();
    return Reply::created(fashion_sale_json(recorded));
  }, Lane::Writer);

  r.get("/fashion/sales", Access::Signed, [](Request& req) {
    const auto& ctx = req.auth();
    require_permission(ctx, "view_sales_history");
    QueryFields q(req);
    auto page = read_paging(q);
    storage::SaleQuery query;
    query.period = read_sales_period(q);
    q.check();
    query.page = static_cast<int>(page.page);
    query.limit = static_cast<int>(page.limit);
    auto found = storage::list_sales(req.db, ctx.business_id, query);
    json rows = json::array();
    for (const auto& s : found.rows) rows.push_back(fashion_sale_json(s));
    return Reply::ok(paged(rows, found.total, page));
  });
}

}  // namespace kudiro::routes
