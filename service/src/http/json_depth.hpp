#pragma once
#include <cstddef>
#include <string_view>

namespace kudiro::http {

// Deepest nesting of arrays and objects a request body may have. Real bodies go three or four
// levels deep (a sale, its lines, a line's options); code that walks a parsed body recurses, so
// a body of ten thousand brackets is refused before it is parsed.
inline constexpr std::size_t kMaxJsonDepth = 64;

// Whether `text` opens more than `limit` arrays or objects inside one another. Brackets inside
// strings do not count; the text need not be valid JSON (the parser judges that afterwards).
bool json_nesting_exceeds(std::string_view text, std::size_t limit = kMaxJsonDepth);

}  // namespace kudiro::http
