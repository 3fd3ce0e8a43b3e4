#pragma once
// Days as the finance forms send them.
#include <optional>
#include <string>
#include <string_view>

namespace kudiro::domain {

// A real calendar day "YYYY-MM-DD" as it is, or an ISO 8601 date-time read as
// the Lagos day it falls on; nullopt for anything else (2026-02-30, "abc").
std::optional<std::string> read_business_day(std::string_view text);

}  // namespace kudiro::domain
