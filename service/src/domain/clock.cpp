/*
 * Reads the system clock and writes UTC instants as ISO 8601 text whose millisecond field always
 * has three digits.
 */
#include "domain/clock.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace kudiro::domain {
namespace {

// gmtime_r breaks the seconds down in UTC, so no local time zone touches the output; millis is
// printed as given.
std::string format(std::int64_t seconds, int millis) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
  return buf;
}

}  // namespace

std::int64_t now_seconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string now_iso() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // Splits milliseconds into seconds and a remainder: 1700000000123 gives 1700000000 and 123.
  return format(ms / 1000, static_cast<int>(ms % 1000));
}

std::string iso_from_seconds(std::int64_t seconds) { return format(seconds, 0); }

}  // namespace kudiro::domain
