/*
 * Ten characters are taken as a plain day and checked by business_day_span; anything else must
 * parse as an ISO instant and is mapped to its business date.
 */
#include "domain/finance_days.hpp"

#include "domain/sales_calendar.hpp"

namespace kudiro::domain {

std::optional<std::string> read_business_day(std::string_view text) {
  if (text.size() == 10) {
    if (!business_day_span(text)) return std::nullopt;
    return std::string(text);
  }
  auto instant = parse_iso_utc(text);
  if (!instant) return std::nullopt;
  return business_date(*instant);
}

}  // namespace kudiro::domain
