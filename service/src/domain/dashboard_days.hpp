#pragma once
// The day-by-day series the dashboard and branch metrics draw: the last n
// business days ending today, every day present even when nothing was sold.
#include <map>
#include <string>
#include <vector>

namespace kudiro::domain {

struct DayFigures {
  long long count = 0;
  double revenue = 0;
  double profit = 0;
};

struct DayPoint {
  std::string date;   // YYYY-MM-DD, business day
  std::string label;  // "Mon" … "Sun"
  DayFigures figures;
};

// Oldest first; days missing from `byDate` come out as zeros.
std::vector<DayPoint> last_business_days(const std::string& today, int days,
                                         const std::map<std::string, DayFigures>& byDate);

}  // namespace kudiro::domain
