#pragma once
// What a trigram search index can take: a term of three characters or more, written as one
// quoted phrase so that its characters are matched as they are.
#include <cstddef>
#include <string>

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

}  // namespace kudiro::storage
