#pragma once
#include <string>
#include <string_view>

namespace kudiro::domain {

// Record ids: 24 lower-case hexadecimal characters from 12 random bytes.
std::string new_id();
bool is_id(std::string_view text);

}  // namespace kudiro::domain
