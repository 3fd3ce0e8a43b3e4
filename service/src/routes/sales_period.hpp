#pragma once
// The period filters that sales lists and customer history share: a single
// `date`, a `startDate`/`endDate` range (either end may be open), or a
// `month` with its `year`; all in business days.
#include <optional>

#include "domain/sales_calendar.hpp"
#include "http/validation.hpp"
#include "storage/sales_analytics_store.hpp"

namespace kudiro::routes {

// Problems go to the query's list; nullopt when no period was asked for.
std::optional<domain::TimeSpan> read_sales_period(http::QueryFields& query);

// The same filters as a range of business dates (open ends left empty).
storage::DayRange read_day_range(http::QueryFields& query);

}  // namespace kudiro::routes
