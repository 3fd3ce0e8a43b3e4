/*
 * Decides whether a URI belongs to the app's own origin, by prefix and the character after it.
 */
#include "core/app_origin.h"

namespace kudiro {

bool is_app_uri(std::string_view uri) {
  if (!uri.starts_with(kAppOrigin)) return false;
  uri.remove_prefix(kAppOrigin.size());
  return uri.empty() || uri.front() == '/' || uri.front() == '?' || uri.front() == '#';
}

}  // namespace kudiro
