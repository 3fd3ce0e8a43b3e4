// The dashboard's figures and the per-item sales analytics, both read from the
// running daily totals of the sales store.
#include "domain/dashboard_days.hpp"
#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"
#include "http/answer_buffer.hpp"
#include "http/api_error.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "routes/inventory_access.hpp"
#include "routes/json_text.hpp"
#include "routes/sales_period.hpp"
#include "storage/inventory_store.hpp"
#include "storage/sales_analytics_store.hpp"

namespace kudiro::routes {

using namespace http;
using nlohmann::json;

namespace {

constexpr int kTrendDays = 7;
constexpr int kTopItems = 5;
// Best sellers and the category mix look at the last 30 days: recent enough
// to act on, long enough not to swing with one busy afternoon.
constexpr int kRecentDays = 30;
// About what one item's row of the sales analytics takes as text, to size the answer once.
constexpr std::size_t kItemTextGuess = 180;

std::string branch_filter(QueryFields& q) { return q.text("branchId").value_or(""); }

}  // namespace

void register_analytics_routes(Router& r) {
  // Every signed-in user sees the dashboard: it is the first tab of every workspace.
  r.get("/analytics/dashboard", Access::Signed, [](Request& req) {
    const auto& business = req.auth().business_id;
    QueryFields q(req);
    std::string branch = branch_filter(q);
    q.check();
    std::string today = domain::business_date(domain::now_utc_ms());
    storage::DayRange week{domain::shift_business_date(today, -(kTrendDays - 1)), today};
    storage::DayRange recent{domain::shift_business_date(today, -(kRecentDays - 1)), today};

    auto byDay = storage::daily_sales_figures(req.db, business, branch, week);
    domain::DayFigures now = byDay.count(today) ? byDay[today] : domain::DayFigures{};
    json trends = json::array();
    for (const auto& day : domain::last_business_days(today, kTrendDays, byDay))
      trends.push_back({{"name", day.label}, {"date", day.date}, {"total", day.figures.revenue},
                        {"count", day.figures.count}});
    json top = json::array();
    for (const auto& item : storage::item_sales_figures(req.db, business, branch, recent, kTopItems))
      top.push_back({{"id", item.item_id}, {"name", item.name}, {"quantitySold", item.pieces},
                     {"revenue", item.revenue}});
    json categories = json::array();
    for (const auto& c : storage::category_sales_figures(req.db, business, branch, recent))
      categories.push_back({{"name", c.name.empty() ? "Uncategorized" : c.name}, {"value", c.pieces}});

    storage::ItemFilter items;
    if (!branch.empty()) items.branch_id = branch;
    return Reply::ok({{"todaySales", now.revenue},
                      {"todayProfit", now.profit},
                      {"todayCount", now.count},
                      {"itemCount", storage::count_items(req.db, business, items)},
                      {"weeklyTrends", trends},
                      {"topSellingItems", top},
                      {"categoryDistribution", categories}});
  });

  r.get("/sales/analytics/available-items", Access::Signed, [](Request& req) {
    // The tailoring workspace shows the same page under its own gate.
    require_any_permission(req.auth(), {"view_analytics", "view_fashion_analytics"});
    QueryFields q(req);
    std::string branch = branch_filter(q);
    auto days = read_day_range(q);
    q.check();
    const auto items = storage::item_sales_list(req.db, req.auth().business_id, branch, days);
    // A year of a big shop lists every item it has: the rows are written straight out as text,
    // into the room of an earlier answer.
    std::string text = http::take_answer_buffer();
    text.reserve(items.size() * kItemTextGuess + 200);
    text += "{\"items\":[";
    double quantity = 0, amount = 0, profit = 0;
    for (std::size_t n = 0; n < items.size(); ++n) {
      const auto item = items[n];
      if (n > 0) text += ',';
      // Keys in the order the JSON library writes an object's, so the text is what it would dump.
      text += "{\"_id\":";
      append_json_string(text, item.item_id);
      text += ",\"category\":";
      append_json_string(text, item.category_name);
      text += ",\"name\":";
      append_json_string(text, item.name);
      text += ",\"quantitySold\":";
      append_json_double(text, item.pieces);
      // The price is what a piece fetched on average, so price x quantity
      // gives back the amount even when units and discounts were mixed.
      text += ",\"sellingPrice\":";
      append_json_double(text, domain::round_money(item.revenue / item.pieces));
      text += ",\"sumAmount\":";
      append_json_double(text, item.revenue);
      text += ",\"sumProfit\":";
      append_json_double(text, item.profit);
      text += '}';
      quantity += item.pieces;
      amount += item.revenue;
      profit += item.profit;
    }
    text += "],\"summary\":";
    text += json{{"itemsCount", items.size()},
                 {"totalQuantitySold", quantity},
                 {"totalSalesAmount", domain::round_money(amount)},
                 {"totalProfit", domain::round_money(profit)}}
                .dump();
    text += '}';
    return Reply::file(std::move(text), "application/json");
  });
}

}  // namespace kudiro::routes
