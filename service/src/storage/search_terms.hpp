#pragma once
// Search terms: what a trigram search index can take (a term of three characters or more, written
// as one quoted phrase so that its characters are matched as they are), and letters folded as the
// lists' LIKE folds them.
#include <cstddef>
#include <string>
#include <string_view>

namespace kudiro::storage {

// Trigrams need three characters; shorter terms fall back to a scan of the business's rows.
inline bool use_search_index(const std::string& term) {
  std::size_t chars = 0;
  for (unsigned char c : term)
    if ((c & 0xC0) != 0x80) ++chars;
  return chars >= 3;
}

inline std::string fts_phrase(const std::string& term) {
  std::string out = "\"";
  for (char c : term) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// A term or text as the lists' LIKE compares it: ASCII letters without case, every other byte as
// it is.
inline void append_ascii_lowered(std::string& out, std::string_view text) {
  for (char c : text) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ascii_lowered(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_ascii_lowered(out, text);
  return out;
}

}  // namespace kudiro::storage
