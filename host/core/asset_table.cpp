/*
 * Finds embedded assets by binary search over the sorted table and maps a request path to the
 * asset that answers it, falling back to the single page.
 */
#include "core/asset_table.h"

#include <algorithm>
#include <string>

namespace kudiro {

const EmbeddedAsset* AssetTable::find(std::string_view path) const {
  // lower_bound finds the match only while the entries stay sorted by path.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), path,
                             [](const EmbeddedAsset& a, std::string_view p) { return a.path < p; });
  return it != entries_.end() && it->path == path ? &*it : nullptr;
}

const EmbeddedAsset* resolve_asset(const AssetTable& table, std::string_view request_path) {
  // "/orders/?tab=2" becomes "orders", then tries "/orders", "/orders.html", "/orders/index.html"
  // and finally "/index.html".
  std::string_view path = request_path.substr(0, request_path.find_first_of("?#"));
  if (path.ends_with('/')) path.remove_suffix(1);
  if (path.starts_with('/')) path.remove_prefix(1);
  // The root path, "/" or "", asks for "index.html".
  const std::string key = path.empty() ? std::string("index.html") : std::string(path);

  for (const std::string& candidate :
       {"/" + key, "/" + key + ".html", "/" + key + "/index.html", std::string("/index.html")}) {
    if (const EmbeddedAsset* asset = table.find(candidate)) return asset;
  }
  return nullptr;
}

}  // namespace kudiro
