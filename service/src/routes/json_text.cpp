#include "routes/json_text.hpp"

#include <charconv>
#include <cmath>
#include <iterator>

#include <nlohmann/json.hpp>

namespace kudiro::routes {

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;  // runs of characters that need no escape are copied at once
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c != '"' && c != '\\' && c >= 0x20) continue;
    out.append(text.substr(plain, i - plain));
    // The short escapes where the JSON library writes them, so the text matches its dump.
    static constexpr std::string_view kShort[] = {{}, {}, {}, {}, {}, {}, {}, {}, "\\b", "\\t", "\\n", {}, "\\f", "\\r"};
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < std::size(kShort) && !kShort[c].empty()) {
      out += kShort[c];
    } else {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    plain = i + 1;
  }
  out.append(text.substr(plain));
  out += '"';
}

void append_json_integer(std::string& out, std::int64_t value) {
  char buf[24];
  auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  out.append(buf, end);
}

void append_json_double(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // The library's own shortest round-trip form (what its dump writes for a double).
  char buf[64];
  char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}

}  // namespace kudiro::routes
