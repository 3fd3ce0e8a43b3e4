/*
 * Converts between UTC millisecond instants and the business's calendar dates, which are shifted
 * from UTC by kBusinessUtcOffsetMs, and formats and parses ISO 8601 UTC timestamps. Dates travel
 * as YYYY-MM-DD text, are parsed into chrono year_month_day, and are turned into day numbers since
 * the epoch and back. Day spans are half-open millisecond ranges that start at local midnight.
 * Invalid date text yields nullopt, an empty string or the text unchanged, depending on the
 * function.
 */
#include "domain/sales_calendar.hpp"

#include "domain/iso_utc_text.hpp"

#include <chrono>
#include <cstdio>

namespace kudiro::domain {

namespace chr = std::chrono;

namespace {

constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;

// Division that rounds toward negative infinity, unlike C++ truncation: floor_div(-1, kDayMs) is
// -1, so the last millisecond before the epoch falls on the previous day rather than day 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::optional<chr::year_month_day> parse_date(std::string_view text) {
  // Accepts only strict YYYY-MM-DD: a fixed length, dashes in place and eight digits; ok() then
  // rejects impossible dates such as the thirtieth of February.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int y = 0, m = 0, d = 0;
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  y = std::stoi(std::string(text.substr(0, 4)));
  m = std::stoi(std::string(text.substr(5, 2)));
  d = std::stoi(std::string(text.substr(8, 2)));
  chr::year_month_day ymd{chr::year{y}, chr::month{static_cast<unsigned>(m)}, chr::day{static_cast<unsigned>(d)}};
  if (!ymd.ok()) return std::nullopt;
  return ymd;
}

int64_t local_midnight_utc_ms(chr::year_month_day ymd) {
  int64_t days = chr::sys_days{ymd}.time_since_epoch().count();
  // Local midnight of a date is its UTC midnight minus the offset, because business_date reads
  // local time as UTC plus the offset.
  return days * kDayMs - kBusinessUtcOffsetMs;
}

std::string format_date(chr::year_month_day ymd) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buf;
}

chr::year_month_day date_of_day_number(int64_t dayNumber) {
  return chr::year_month_day{chr::sys_days{chr::days{dayNumber}}};
}

}  // namespace

std::string business_date(int64_t utcMs) {
  constexpr int64_t kFirstMs = -62135596800000;  // 0001-01-01T00:00:00Z
  constexpr int64_t kLastMs = 253402300799999;   // 9999-12-31T23:59:59.999Z
  // Checked before the offset is added: that sum overflows at the int64 limits.
  if (utcMs < kFirstMs || utcMs > kLastMs - kBusinessUtcOffsetMs) return {};
  return format_date(date_of_day_number(floor_div(utcMs + kBusinessUtcOffsetMs, kDayMs)));
}

std::optional<TimeSpan> business_day_span(std::string_view yyyyMmDd) {
  return business_days_span(yyyyMmDd, yyyyMmDd);
}

std::optional<TimeSpan> business_days_span(std::string_view firstDay, std::string_view lastDay) {
  auto first = parse_date(firstDay);
  auto last = parse_date(lastDay);
  if (!first || !last) return std::nullopt;
  // The end is one day past the last day's midnight so that day is included whole; a single day
  // spans 24 hours, and a last day before the first makes a reversed span that is rejected below.
  TimeSpan span{local_midnight_utc_ms(*first), local_midnight_utc_ms(*last) + kDayMs};
  if (span.toMs <= span.fromMs) return std::nullopt;
  return span;
}

std::optional<TimeSpan> business_month_span(int month, int year) {
  if (month < 1 || month > 12 || year < 1970 || year > 9999) return std::nullopt;
  chr::year_month_day first{chr::year{year}, chr::month{static_cast<unsigned>(month)}, chr::day{1}};
  // Adding a month to a year_month carries into the year, so a December span ends at local
  // midnight on 1 January of the next year.
  chr::year_month_day next{(chr::year_month{first.year(), first.month()} + chr::months{1}) / chr::day{1}};
  return TimeSpan{local_midnight_utc_ms(first), local_midnight_utc_ms(next)};
}

std::string shift_business_date(std::string_view yyyyMmDd, int days) {
  auto ymd = parse_date(yyyyMmDd);
  if (!ymd) return std::string(yyyyMmDd);
  return format_date(chr::year_month_day{chr::sys_days{*ymd} + chr::days{days}});
}

std::string weekday_label(std::string_view yyyyMmDd) {
  static const char* names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  auto ymd = parse_date(yyyyMmDd);
  if (!ymd) return "";
  // c_encoding numbers Sunday as 0, which matches the order of the names array.
  return names[chr::weekday{chr::sys_days{*ymd}}.c_encoding()];
}

void append_iso_utc(std::string& out, int64_t utcMs) {
  int64_t dayNumber = floor_div(utcMs, kDayMs);
  int64_t msOfDay = utcMs - dayNumber * kDayMs;
  auto ymd = date_of_day_number(dayNumber);
  int year = static_cast<int>(ymd.year());
  // The fixed four-digit template cannot hold negative or five-digit years, so those go through
  // snprintf instead.
  if (year < 0 || year > 9999) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%sT%02d:%02d:%02d.%03dZ", format_date(ymd).c_str(),
                  static_cast<int>(msOfDay / 3600000), static_cast<int>(msOfDay / 60000 % 60),
                  static_cast<int>(msOfDay / 1000 % 60), static_cast<int>(msOfDay % 1000));
    out += buf;
    return;
  }
  // Digit by digit: lists write two of these per record, thousands of records at a time.
  char text[] = "0000-00-00T00:00:00.000Z";
  auto put = [&text](std::size_t at, int value, int digits) {
    // Writes digits right to left into a fixed width, zero-padding short values: put(20, 42, 3)
    // writes "042".
    for (int i = digits - 1; i >= 0; --i, value /= 10) text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  };
  put(0, year, 4);
  put(5, static_cast<int>(static_cast<unsigned>(ymd.month())), 2);
  put(8, static_cast<int>(static_cast<unsigned>(ymd.day())), 2);
  put(11, static_cast<int>(msOfDay / 3600000), 2);
  put(14, static_cast<int>(msOfDay / 60000 % 60), 2);
  put(17, static_cast<int>(msOfDay / 1000 % 60), 2);
  put(20, static_cast<int>(msOfDay % 1000), 3);
  out.append(text, sizeof text - 1);
}

std::string iso_utc(int64_t utcMs) {
  std::string out;
  append_iso_utc(out, utcMs);
  return out;
}

std::optional<int64_t> parse_iso_utc(std::string_view text) {
  // Requires at least YYYY-MM-DDTHH:MM:SS; second 60 is rejected.
  if (text.size() < 19 || text[10] != 'T' || text[13] != ':' || text[16] != ':') return std::nullopt;
  auto date = parse_date(text.substr(0, 10));
  if (!date) return std::nullopt;
  auto two = [&](size_t at) -> int {
    if (text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9') return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
  };
  int hour = two(11), minute = two(14), second = two(17);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  size_t at = 19;
  int64_t millis = 0;
  if (at < text.size() && text[at] == '.') {
    int64_t scale = 100;
    size_t digits = 0;
    // Each fraction digit is scaled by 100, 10 and then 1, so ".5" is 500 ms; digits past the
    // third meet a scale of 0 and are accepted but dropped.
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
      millis += (text[at] - '0') * scale;
      scale /= 10;
    }
    if (digits == 0) return std::nullopt;
  }
  int64_t offset_ms = 0;
  if (at < text.size() && text[at] == 'Z') {
    ++at;
  } else if (at + 6 == text.size() && (text[at] == '+' || text[at] == '-') && text[at + 3] == ':') {
    int oh = two(at + 1), om = two(at + 4);
    if (oh < 0 || oh > 23 || om < 0 || om > 59) return std::nullopt;
    offset_ms = (oh * 60LL + om) * 60000 * (text[at] == '+' ? 1 : -1);
    at += 6;
  } else {
    return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  int64_t days = chr::sys_days{*date}.time_since_epoch().count();
  // The offset is subtracted to reach UTC, so 10:00+01:00 becomes 09:00Z.
  return days * kDayMs + ((hour * 60LL + minute) * 60 + second) * 1000 + millis - offset_ms;
}

int64_t now_utc_ms() {
  return chr::duration_cast<chr::milliseconds>(chr::system_clock::now().time_since_epoch()).count();
}

}  // namespace kudiro::domain
