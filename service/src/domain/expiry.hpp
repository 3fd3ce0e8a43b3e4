#pragma once
// Expiry counted in the business's days. Days turn at midnight in Lagos (UTC+01:00 all year,
// no daylight saving), so a fixed offset is exact.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kudiro::domain {

using Day = std::chrono::sys_days;

inline constexpr std::chrono::minutes kBusinessUtcOffset{60};

// The business's calendar day at an instant.
Day business_day(std::chrono::system_clock::time_point instant);
Day business_today();

// "YYYY-MM-DD" (a real calendar day) or an ISO date-time with "Z" or "+hh:mm"/"-hh:mm", whose
// day is taken in the business's time zone.
std::optional<Day> parse_expiry_date(std::string_view text);
std::string format_day(Day day);

// Whole days from today to the expiry day: 0 on the day itself, negative once expired.
int days_remaining(Day expiry, Day today);

enum class ExpiryRange { expired, week1, week2, month1, month2, month3 };
std::optional<ExpiryRange> parse_expiry_range(std::string_view text);

// The expiry days a range covers, both ends inclusive; no `first` means no lower bound.
// Windows are cumulative from today (the 2-week range holds the 1-week one); a month is 30
// days, so "1m" ends where the "Expiring This Month" badge does.
struct DayWindow {
  std::optional<Day> first;
  Day last;
};
DayWindow expiry_window(ExpiryRange range, Day today);

}  // namespace kudiro::domain
