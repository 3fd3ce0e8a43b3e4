#pragma once
// ISO 8601 in UTC with milliseconds (2026-03-05T14:02:11.042Z), added to a text being written:
// long lists write two per record without a text of their own for each. iso_utc() gives it alone.
#include <cstdint>
#include <string>

namespace kudiro::domain {

void append_iso_utc(std::string& out, int64_t utcMs);

}  // namespace kudiro::domain
