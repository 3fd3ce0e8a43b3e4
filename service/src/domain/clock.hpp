#pragma once
#include <cstdint>
#include <string>

namespace kudiro::domain {

std::int64_t now_seconds();           // Unix time
std::string now_iso();                // 2026-12-15T12:00:00.123Z
std::string iso_from_seconds(std::int64_t seconds);

}  // namespace kudiro::domain
