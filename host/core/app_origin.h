#pragma once

#include <string_view>

namespace kudiro {

inline constexpr const char* kAppScheme = "kudiro";
inline constexpr std::string_view kAppOrigin = "kudiro://localhost";
inline constexpr const char* kStartUrl = "kudiro://localhost/index.html";

// Whether `uri` is a page of the application's own origin (and not, say,
// kudiro://localhost.example or a look-alike scheme).
bool is_app_uri(std::string_view uri);

}  // namespace kudiro
