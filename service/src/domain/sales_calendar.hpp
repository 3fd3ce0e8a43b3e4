#pragma once
// The business's calendar. Shops trade in Africa/Lagos time: a fixed +01:00
// with no daylight saving, so "today" and every day filter are computed with
// that offset instead of the machine's zone.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kudiro::domain {

constexpr int64_t kBusinessUtcOffsetMs = 60LL * 60 * 1000;

// Half-open span of instants, milliseconds since 1970-01-01 UTC.
struct TimeSpan {
  int64_t fromMs = 0;
  int64_t toMs = 0;
  bool contains(int64_t ms) const { return ms >= fromMs && ms < toMs; }
};

// "YYYY-MM-DD" of the business day holding the instant; empty for an instant outside the years
// 0001-9999 (the open ends of a period are the int64 limits).
std::string business_date(int64_t utcMs);

// The business day, from its local midnight to the next.
std::optional<TimeSpan> business_day_span(std::string_view yyyyMmDd);

// From the first day's start to the end of the last day, both included.
std::optional<TimeSpan> business_days_span(std::string_view firstDay, std::string_view lastDay);

// A calendar month of the business (month 1-12).
std::optional<TimeSpan> business_month_span(int month, int year);

// The business date `days` after (or before, when negative) the given one.
std::string shift_business_date(std::string_view yyyyMmDd, int days);

// Three-letter day of the week of a business date: "Mon" … "Sun".
std::string weekday_label(std::string_view yyyyMmDd);

// ISO 8601 in UTC with milliseconds: 2026-03-05T14:02:11.042Z.
std::string iso_utc(int64_t utcMs);

// Reads "YYYY-MM-DDTHH:MM:SS", optional fraction, then "Z" or "+HH:MM"/"-HH:MM".
std::optional<int64_t> parse_iso_utc(std::string_view text);

int64_t now_utc_ms();

}  // namespace kudiro::domain
