// The tailoring till's sales, booked in the business's one sales register so
// they show in sales history, the dashboard and sales analytics like any other.
// The service prices each line as sent but works out amounts, costs and totals
// itself, and never refuses a sale for stock: a queued sale from an offline
// till happened already.
#include <cmath>

#include "domain/fashion_rules.hpp"
#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"
#include "http/api_error.hpp"
#include "http/audit.hpp"
#include "http/validation.hpp"
#include "routes/fashion_routes.hpp"
#include "routes/sale_branch.hpp"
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
constexpr std::size_t kMaxLines = 1000;

std::optional<double> number_at(const json& object, const char* name) {
  if (!object.contains(name) || !object[name].is_number()) return std::nullopt;
  double value = object[name].get<double>();
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::string text_at(const json& object, const char* name) {
  return object.contains(name) && object[name].is_string() ? object[name].get<std::string>() : "";
}

// The lines as sold: each takes the item's own unit as its unit of sale; a
// line whose item is gone keeps the unit it was sent with.
std::vector<domain::SaleLine> read_lines(Request& req, const json& body, std::vector<std::string>& problems) {
  std::vector<domain::SaleLine> lines;
  if (!body.contains("items") || !body["items"].is_array() || body["items"].empty()) {
    problems.push_back("items must be a list of at least one line");
    return lines;
  }
  const json& items = body["items"];
  if (items.size() > kMaxLines) problems.push_back("items must have at most 1000 lines");
  for (std::size_t i = 0; i < items.size() && i < kMaxLines; ++i) {
    const json& item = items[i];
    std::string at = "items[" + std::to_string(i) + "]";
    if (!item.is_object()) {
      problems.push_back(at + " must be an object");
      continue;
    }
    domain::SaleLine line;
    line.itemId = text_at(item, "inventoryId");
    if (line.itemId.empty() || line.itemId.size() > 100)
      problems.push_back(at + ".inventoryId must be an item id of at most 100 characters");
    auto quantity = number_at(item, "quantity");
    auto price = number_at(item, "sellingPrice");
    auto discount = item.contains("discount") ? number_at(item, "discount") : std::optional<double>(0.0);
    if (!quantity || *quantity <= 0) problems.push_back(at + ".quantity must be a number above 0");
    if (!price || *price < 0) problems.push_back(at + ".sellingPrice must be a number of 0 or more");
    if (!discount || *discount < 0) problems.push_back(at + ".discount must be a number of 0 or more");
    line.quantity = quantity.value_or(0);
    line.sellingPrice = price.value_or(0);
    line.discount = discount.value_or(0);
    auto known = storage::find_fashion_item(req.db, req.auth().business_id, line.itemId);
    line.packageType = known ? known->fields.unit : text_at(item, "unit").substr(0, 40);
    lines.push_back(std::move(line));
  }
  return lines;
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
    sale.lines = read_lines(req, body, problems);
    auto method = f.one_of("paymentMethod", Need::required, {"cash", "transfer", "card", "debt"});
    auto branch_id = f.text("branchId", Need::optional, 100);
    for (auto& p : f.problems()) problems.push_back(p);
    if (!problems.empty()) throw ApiError::invalid(problems);

    sale.customer_name = kWalkIn;
    sale.customer_type = "NORMAL";
    sale.totals = domain::compute_sale_totals(sale.lines, 0);
    sale.payment = domain::settle_fashion_payment(*method, sale.totals.totalAmount);
    if (!sale.payment.errors.empty()) throw ApiError::invalid(sale.payment.errors);
    sale.branch_id = branch_for_sale(req, branch_id).id;
    sale.cashier_id = ctx.user_id;
    if (auto cashier = storage::find_user(req.db, ctx.business_id, ctx.user_id)) sale.cashier_name = cashier->name;
    sale.created_at_ms = domain::now_utc_ms();

    storage::Transaction tx(req.db);
    auto recorded = storage::record_sale(req.db, sale);
    record_audit(req, "Recorded tailoring sale " + recorded.invoice_no, "fashion", recorded.branch_id);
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
