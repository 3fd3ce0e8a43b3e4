#pragma once

#include <string_view>

namespace kudiro {

// Whether "plugin:shell|open" may hand `url` to the desktop: only mail,
// telephone and web addresses, written from their first character.
bool shell_open_allowed(std::string_view url);

}  // namespace kudiro
