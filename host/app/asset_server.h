#pragma once

#include "core/app_origin.h"
#include "core/asset_table.h"

#include <webkit2/webkit2.h>

namespace kudiro {

// Serves kudiro://localhost/… from `table` on `context`, which treats the
// scheme as secure and CORS-enabled so the page may call the service.
// `table` must outlive the context.
void serve_assets(WebKitWebContext* context, const AssetTable& table);

}  // namespace kudiro
