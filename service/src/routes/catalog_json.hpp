#pragma once
// How a catalog entry looks on the wire, wherever it is listed (the catalog and the tailoring designs).
#include <nlohmann/json.hpp>

#include "storage/catalog_store.hpp"

namespace kudiro::routes {

nlohmann::json catalog_json(const storage::CatalogItem& item);

}  // namespace kudiro::routes
