/*
 * Tests the business-calendar helpers used for expiry: which day an instant falls on in the
 * business zone, parsing bare dates and zoned date-times into such days, whole-day differences,
 * and the day windows named by range codes. The local helpers `on` and `utc` build the expected
 * days and instants the cases compare with.
 */
#include <gtest/gtest.h>

#include "domain/expiry.hpp"

using namespace kudiro::domain;
using namespace std::chrono;

namespace {
// `on` gives the calendar day as sys_days. `utc` below adds hours and minutes to UTC midnight of
// that date.
Day on(int y, unsigned m, unsigned d) { return sys_days{year{y} / month{m} / d}; }
sys_seconds utc(int y, unsigned m, unsigned d, int h, int mi) {
  return sys_days{year{y} / month{m} / d} + hours{h} + minutes{mi};
}
}  // namespace

TEST(ExpiryDays, TheBusinessDayTurnsAtLagosMidnight) {
  struct Case {
    sys_seconds instant;
    Day expected;
  };
  // 22:59 UTC stays on the 15th and 23:00 UTC is already the 16th, so the business day runs one
  // hour ahead of UTC. The July pair shows the same offset in summer.
  const Case cases[] = {
      {utc(2026, 12, 15, 22, 59), on(2026, 12, 15)},
      {utc(2026, 12, 15, 23, 0), on(2026, 12, 16)},  // 00:00 in Lagos
      {utc(2026, 12, 31, 23, 30), on(2027, 1, 1)},
      {utc(2026, 7, 1, 0, 30), on(2026, 7, 1)},  // no daylight saving in summer either
      {utc(2026, 6, 30, 23, 0), on(2026, 7, 1)},
  };
  for (const auto& c : cases) EXPECT_EQ(business_day(c.instant), c.expected) << format_day(c.expected);
}

TEST(ExpiryDays, ParsesDaysAndDateTimesInTheBusinessZone) {
  struct Case {
    const char* text;
    std::optional<Day> expected;
  };
  // Bare dates must be real days: 2028-02-29 is accepted and 2027-02-29 refused. Date-times need Z
  // or an offset. For example, 00:30+01:00 on 03-01 is 23:30 UTC on 02-28, which is business day
  // 03-01, while 20:00-05:00 is 01:00 UTC on 03-02.
  const Case cases[] = {
      {"2027-03-01", on(2027, 3, 1)},
      {"2028-02-29", on(2028, 2, 29)},
      {"2027-02-29", std::nullopt},
      {"2027-13-01", std::nullopt},
      {"27-03-01", std::nullopt},
      {"2027-03-01T23:30:00Z", on(2027, 3, 2)},
      {"2027-03-01T22:59:59.999Z", on(2027, 3, 1)},
      {"2027-03-01T00:30+01:00", on(2027, 3, 1)},
      {"2027-03-01T20:00:00-05:00", on(2027, 3, 2)},
      {"2027-03-01T10:00:00", std::nullopt},  // no zone: ambiguous
      {"2027-03-01T25:00:00Z", std::nullopt},
      {"", std::nullopt},
      {"tomorrow", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_expiry_date(c.text), c.expected) << c.text;
  EXPECT_EQ(format_day(on(2027, 3, 1)), "2027-03-01");
}

// The result is expiry minus today in days, negative once past. From 2026-12-15 to 2027-03-15 that
// is 16 + 31 + 28 + 15 = 90.
TEST(ExpiryDays, DaysRemainingCountsWholeBusinessDays) {
  const Day today = on(2026, 12, 15);
  EXPECT_EQ(days_remaining(today, today), 0);
  EXPECT_EQ(days_remaining(on(2026, 12, 22), today), 7);
  EXPECT_EQ(days_remaining(on(2026, 12, 12), today), -3);
  EXPECT_EQ(days_remaining(on(2027, 3, 15), today), 90);
}

TEST(ExpiryDays, RangesAreCumulativeWindowsFromToday) {
  const Day today = on(2026, 12, 15);
  struct Case {
    const char* range;
    std::optional<Day> first;
    Day last;
  };
  // Months are fixed 30-day steps: 1m ends 30 days on (2027-01-14), 2m 60 and 3m 90. Expired has
  // no first day and ends yesterday.
  const Case cases[] = {
      {"expired", std::nullopt, on(2026, 12, 14)}, {"1w", today, on(2026, 12, 22)},
      {"2w", today, on(2026, 12, 29)},             {"1m", today, on(2027, 1, 14)},
      {"2m", today, on(2027, 2, 13)},              {"3m", today, on(2027, 3, 15)},
  };
  for (const auto& c : cases) {
    auto range = parse_expiry_range(c.range);
    ASSERT_TRUE(range) << c.range;
    auto window = expiry_window(*range, today);
    EXPECT_EQ(window.first, c.first) << c.range;
    EXPECT_EQ(window.last, c.last) << c.range;
  }
  // Codes are case-sensitive, day units are refused, and "all" is not a range here.
  for (const char* bad : {"all", "1d", "", "3M"}) EXPECT_FALSE(parse_expiry_range(bad)) << bad;
}
