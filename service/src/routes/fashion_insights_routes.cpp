// What a tailoring house sold and where its orders stand (view_fashion_analytics).
#include <limits>

#include "domain/fashion_rules.hpp"
#include "http/validation.hpp"
#include "routes/fashion_routes.hpp"
#include "routes/sales_period.hpp"
#include "storage/fashion_analytics_store.hpp"
#include "storage/fashion_orders_store.hpp"
#include "storage/sales_store.hpp"

namespace kudiro::routes {

using namespace http;
using nlohmann::json;

namespace {

constexpr int kTopItems = 10;

// key_name names the group's key field, so one shape serves both lists: "category" for categories
// and "itemId" for top items.
json groups_json(const std::vector<storage::SoldGroup>& groups, const char* key_name) {
  json list = json::array();
  for (const auto& g : groups)
    list.push_back({{key_name, g.key}, {"name", g.name}, {"quantity", g.quantity}, {"revenue", g.revenue},
                    {"profit", g.profit}});
  return list;
}

}  // namespace

void register_fashion_insights_routes(Router& r) {
  r.get("/fashion/analytics", Access::Signed, [](Request& req) {
    const auto& ctx = req.auth();
    require_permission(ctx, "view_fashion_analytics");
    QueryFields q(req);
    auto period = read_sales_period(q);
    q.check();
    // Without a period the span runs from the smallest to the largest int64, so every sale of the
    // business is counted.
    domain::TimeSpan span = period.value_or(
        domain::TimeSpan{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()});
    auto figures = storage::sales_figures(req.db, ctx.business_id, "", span);
    // Every stage is named, an empty one with 0, so a chart keeps its seven bars.
    json stages = json::object();
    // Every known stage is seeded with 0, then overwritten by the store's counts. A stored status
    // outside order_stages would appear as an extra key.
    for (const auto& stage : domain::order_stages()) stages[stage] = 0;
    for (const auto& count : storage::count_fashion_orders_by_stage(req.db, ctx.business_id))
      stages[count.status] = count.count;
    // ordersByStage is counted without the span, so it always covers all orders, while the sales
    // figures follow the period.
    return Reply::ok({{"data",
                       {{"totalRevenue", figures.revenue},
                        {"totalProfit", figures.profit},
                        {"salesCount", figures.count},
                        {"byCategory", groups_json(storage::sales_by_category(req.db, ctx.business_id, span), "category")},
                        {"topItems", groups_json(storage::top_sold_items(req.db, ctx.business_id, span, kTopItems), "itemId")},
                        {"ordersByStage", stages}}}});
  });
}

}  // namespace kudiro::routes
