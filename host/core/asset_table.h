#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kudiro {

// One file of the front end's build output, Brotli-compressed at build time.
struct EmbeddedAsset {
  std::string_view path;  // begins with "/"
  std::string_view content_type;
  const unsigned char* data;
  std::size_t size;
};

// Read-only map from request path to asset; entries are sorted by path.
class AssetTable {
public:
  constexpr explicit AssetTable(std::span<const EmbeddedAsset> entries) : entries_(entries) {}

  const EmbeddedAsset* find(std::string_view path) const;
  std::span<const EmbeddedAsset> entries() const { return entries_; }

private:
  std::span<const EmbeddedAsset> entries_;
};

// The asset that answers a request for `request_path` (which may carry a
// query): the exact file, else "{path}.html", "{path}/index.html", then the
// single page itself, so the front end can route any path. Null when even
// "index.html" is missing.
const EmbeddedAsset* resolve_asset(const AssetTable& table, std::string_view request_path);

}  // namespace kudiro
