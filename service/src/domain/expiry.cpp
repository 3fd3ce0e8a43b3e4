/*
 * Turns instants and ISO text into business days by shifting UTC by the fixed business offset
 * before taking the day, formats days back as text and maps the named expiry ranges onto inclusive
 * day windows relative to today.
 */
#include "domain/expiry.hpp"

#include <cstdio>

namespace kudiro::domain {

using namespace std::chrono;

namespace {
// Reads exactly len digits from pos; false if they run past the end or any is not a digit.
bool read_int(std::string_view s, std::size_t pos, std::size_t len, int& out) {
  if (pos + len > s.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + len; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}
}  // namespace

Day business_day(system_clock::time_point instant) {
  // Adding the 60-minute offset before flooring makes 23:30Z fall on the next business day.
  return floor<days>(instant + kBusinessUtcOffset);
}

Day business_today() { return business_day(system_clock::now()); }

std::optional<Day> parse_expiry_date(std::string_view text) {
  int y, m, d;
  if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !read_int(text, 0, 4, y) ||
      !read_int(text, 5, 2, m) || !read_int(text, 8, 2, d))
    return std::nullopt;
  // ok() refuses impossible days such as 2026-02-30 or month 13.
  year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  if (!ymd.ok()) return std::nullopt;
  // A bare day is taken as written, with no zone conversion.
  if (text.size() == 10) return sys_days{ymd};

  // Date-time: hh:mm[:ss[.fff]] then a zone.
  int hh, mi, ss = 0;
  // Hours above 23 and minutes above 59 are refused; seconds may reach 60.
  if (text[10] != 'T' || !read_int(text, 11, 2, hh) || text.size() < 16 || text[13] != ':' ||
      !read_int(text, 14, 2, mi) || hh > 23 || mi > 59)
    return std::nullopt;
  std::size_t pos = 16;
  if (pos < text.size() && text[pos] == ':') {
    if (!read_int(text, pos + 1, 2, ss) || ss > 60) return std::nullopt;
    pos += 3;
    // Fraction digits are skipped, however many, and never read.
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    }
  }
  minutes offset{0};
  std::string_view zone = text.substr(pos);
  if (zone == "Z") {
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
    int oh, om;
    if (!read_int(zone, 1, 2, oh) || !read_int(zone, 4, 2, om)) return std::nullopt;
    // "+02:00" gives 120 minutes and "-01:30" gives -90; subtracting the offset below yields UTC.
    offset = minutes{(oh * 60 + om) * (zone[0] == '-' ? -1 : 1)};
  } else {
    return std::nullopt;
  }
  // "2026-05-10T23:30:00Z" is 23:30 UTC, which business_day moves to 2026-05-11.
  auto utc = sys_days{ymd} + hours{hh} + minutes{mi} + seconds{ss} - offset;
  return business_day(utc);
}

std::string format_day(Day d) {
  year_month_day ymd{d};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buf;
}

// Positive while the expiry day is ahead, counted in whole days.
int days_remaining(Day expiry, Day today) { return static_cast<int>((expiry - today).count()); }

std::optional<ExpiryRange> parse_expiry_range(std::string_view text) {
  if (text == "expired") return ExpiryRange::expired;
  if (text == "1w") return ExpiryRange::week1;
  if (text == "2w") return ExpiryRange::week2;
  if (text == "1m") return ExpiryRange::month1;
  if (text == "2m") return ExpiryRange::month2;
  if (text == "3m") return ExpiryRange::month3;
  return std::nullopt;
}

DayWindow expiry_window(ExpiryRange range, Day today) {
  // Each forward window runs from today through today plus n days, both inclusive.
  auto ahead = [&](int n) { return DayWindow{today, today + days{n}}; };
  switch (range) {
    // No lower bound, ending yesterday, so every past expiry day is included.
    case ExpiryRange::expired: return {std::nullopt, today - days{1}};
    case ExpiryRange::week1: return ahead(7);
    case ExpiryRange::week2: return ahead(14);
    case ExpiryRange::month1: return ahead(30);
    case ExpiryRange::month2: return ahead(60);
    case ExpiryRange::month3: return ahead(90);
  }
  // Reached only for a value outside the listed cases; it gives a window holding today alone.
  return ahead(0);
}

}  // namespace kudiro::domain
