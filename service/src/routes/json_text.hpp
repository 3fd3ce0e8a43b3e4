#pragma once
// Writing JSON text straight onto an answer, for lists of thousands of rows where building a
// JSON object per row would cost more than the rows themselves. Each piece is written exactly as
// the JSON library dumps it, so a row written here reads like the same record built as an object.
#include <cstdint>
#include <string>
#include <string_view>

namespace kudiro::routes {

void append_json_string(std::string& out, std::string_view text);  // quoted and escaped
void append_json_integer(std::string& out, std::int64_t value);
void append_json_double(std::string& out, double value);  // 5000.0, 0.1; null when not finite

}  // namespace kudiro::routes
