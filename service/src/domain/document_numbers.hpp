#pragma once
// Numbers of invoices and estimates ("INV-42", "EST-7"). Tills draw them on their own, offline,
// so two may draw the same one; the service then gives the later document the next free number.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace kudiro::domain {

// "INV-" for invoices, "EST-" for estimates.
std::string document_prefix(std::string_view collection);
// The number of "INV-42" under "INV-": 42. Nothing for another shape (leading zeros included,
// so "INV-042" never stands for "INV-42").
std::optional<std::int64_t> document_number(std::string_view id, std::string_view prefix);
// The first number after `after` that no id in `used` carries.
std::int64_t next_free_number(const std::set<std::int64_t>& used, std::int64_t after);

// A real calendar day written YYYY-MM-DD.
bool is_calendar_day(std::string_view text);

}  // namespace kudiro::domain
