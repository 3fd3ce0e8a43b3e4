/*
 * Builds the fixed-length run of business days ending today, filling each day from the map or
 * leaving zeros.
 */
#include "domain/dashboard_days.hpp"

#include "domain/sales_calendar.hpp"

namespace kudiro::domain {

std::vector<DayPoint> last_business_days(const std::string& today, int days,
                                         const std::map<std::string, DayFigures>& byDate) {
  std::vector<DayPoint> points;
  // back counts down from days - 1 to 0, so days = 7 yields today-6 first and today last; days of
  // 0 or less yields nothing.
  for (int back = days - 1; back >= 0; --back) {
    DayPoint point;
    point.date = shift_business_date(today, -back);
    point.label = weekday_label(point.date);
    if (auto found = byDate.find(point.date); found != byDate.end()) point.figures = found->second;
    points.push_back(point);
  }
  return points;
}

}  // namespace kudiro::domain
