#pragma once
#include <string>
#include <string_view>

namespace kudiro::domain {

// Record ids: 24 lower-case hexadecimal characters from 12 bytes: the creation second,
// a random part of this process and a counter, so ids are unique and grow with time.
std::string new_id();
bool is_id(std::string_view text);

}  // namespace kudiro::domain
