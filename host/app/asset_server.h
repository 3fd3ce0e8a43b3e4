#pragma once

#include "core/asset_table.h"

#include <webkit2/webkit2.h>

namespace kudiro {

inline constexpr const char* kAppScheme = "kudiro";
inline constexpr const char* kAppOrigin = "kudiro://localhost";
inline constexpr const char* kStartUrl = "kudiro://localhost/index.html";

// Serves kudiro://localhost/… from `table` on `context`, which treats the
// scheme as secure and CORS-enabled so the page may call the service.
// `table` must outlive the context.
void serve_assets(WebKitWebContext* context, const AssetTable& table);

// Whether `uri` belongs to the application's own origin.
bool is_app_uri(const char* uri);

}  // namespace kudiro
