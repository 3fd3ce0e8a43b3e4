#pragma once
#include <string>
#include <string_view>

namespace kudiro::storage {

// A LIKE pattern that finds `text` anywhere, with % _ and \ taken literally (use ESCAPE '\').
inline std::string contains_pattern(std::string_view text) {
  std::string out = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  out += '%';
  return out;
}

}  // namespace kudiro::storage
