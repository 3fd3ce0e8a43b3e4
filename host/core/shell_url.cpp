/*
 * Decides with one anchored, case-sensitive pattern which URLs the desktop may open.
 */
#include "core/shell_url.h"

#include <regex>
#include <string>

namespace kudiro {

bool shell_open_allowed(std::string_view url) {
  // A word character must follow the scheme, then at least one more character, so "tel:1" fails
  // and "tel:12" passes.
  static const std::regex pattern(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
  const std::string text(url);
  return std::regex_search(text, pattern);
}

}  // namespace kudiro
