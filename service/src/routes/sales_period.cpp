/*
 * Reads the period filters of a sales or history query. read_sales_period turns them into a time
 * span of business days, trying a single `date` first, then `month` with `year`, then a
 * `startDate`/`endDate` range; read_day_range keeps the same start and end as date texts. Bad
 * values are added to the query's problems list rather than thrown, so the caller must check the
 * query afterwards.
 */
#include "routes/sales_period.hpp"

#include <limits>

namespace kudiro::routes {

namespace {

// An absent field gives nullopt with no problem; a text that business_day_span cannot read is
// reported and then treated as absent.
std::optional<std::string> read_day(http::QueryFields& query, const std::string& name) {
  auto value = query.text(name);
  if (value && !domain::business_day_span(*value)) {
    query.problems().push_back(name + " must be a date written YYYY-MM-DD");
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<domain::TimeSpan> read_sales_period(http::QueryFields& query) {
  if (auto day = read_day(query, "date")) return domain::business_day_span(*day);
  // Either field picks this branch, so `date` wins over a month and a month wins over a range.
  if (query.text("month") || query.text("year")) {
    auto month = query.integer("month", 0, 1, 12);
    auto year = query.integer("year", 0, 1970, 9999);
    // The default 0 lies outside both ranges, so 0 here means the field was not given.
    if (month == 0 || year == 0) {
      query.problems().push_back("month and year must be given together");
      return std::nullopt;
    }
    return domain::business_month_span(static_cast<int>(month), static_cast<int>(year));
  }
  auto start = read_day(query, "startDate");
  auto end = read_day(query, "endDate");
  if (!start && !end) return std::nullopt;
  // Open ends keep the int64 extremes, so a lone startDate reaches to the end of time.
  domain::TimeSpan span{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
  // read_day has already checked this text, so the day span is present.
  if (start) span.fromMs = domain::business_day_span(*start)->fromMs;
  if (end) span.toMs = domain::business_day_span(*end)->toMs;
  if (span.toMs <= span.fromMs) query.problems().push_back("endDate must not be before startDate");
  return span;
}

storage::DayRange read_day_range(http::QueryFields& query) {
  storage::DayRange range;
  if (auto start = read_day(query, "startDate")) range.first = *start;
  if (auto end = read_day(query, "endDate")) range.last = *end;
  // With YYYY-MM-DD texts, text order is date order.
  if (!range.first.empty() && !range.last.empty() && range.last < range.first)
    query.problems().push_back("endDate must not be before startDate");
  return range;
}

}  // namespace kudiro::routes
