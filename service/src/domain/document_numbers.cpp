/*
 * Parses and allocates document numbers and checks calendar days. A number is read only from the
 * exact shape prefix plus plain digits, and allocation walks the used set upward from the given
 * number.
 */
#include "domain/document_numbers.hpp"

#include <chrono>

namespace kudiro::domain {

std::string document_prefix(std::string_view collection) { return collection == "estimates" ? "EST-" : "INV-"; }

std::optional<std::int64_t> document_number(std::string_view id, std::string_view prefix) {
  // At least one character must follow the prefix.
  if (id.size() <= prefix.size() || id.substr(0, prefix.size()) != prefix) return std::nullopt;
  auto digits = id.substr(prefix.size());
  // Fifteen digits at most keeps n well inside int64; "0" alone passes, "07" does not.
  if (digits.size() > 15 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
  std::int64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::int64_t next_free_number(const std::set<std::int64_t>& used, std::int64_t after) {
  // A negative after starts at 0. With used {5, 6, 8} and after 4: 5 and 6 are taken, 8 is not
  // next, so 7 comes back.
  std::int64_t n = after < 0 ? 0 : after + 1;
  for (auto it = used.lower_bound(n); it != used.end() && *it == n; ++it) ++n;
  return n;
}

bool is_calendar_day(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p)
    for (std::size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      parts[p] = parts[p] * 10 + (text[i] - '0');
    }
  using namespace std::chrono;
  // Year 0 is refused; ok() rejects months outside 1-12 and days past the month's end, leap years
  // included.
  return parts[0] >= 1 && year_month_day{year{parts[0]}, month{static_cast<unsigned>(parts[1])},
                                         day{static_cast<unsigned>(parts[2])}}
                              .ok();
}

}  // namespace kudiro::domain
