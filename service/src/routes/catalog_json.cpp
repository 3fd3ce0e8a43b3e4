/*
 * Turns a stored catalog entry into its JSON form, merging the item's id and timestamps with its
 * editable fields.
 */
#include "routes/catalog_json.hpp"

namespace kudiro::routes {

// The id goes out under both "_id" and "id", so a reader can use either key.
nlohmann::json catalog_json(const storage::CatalogItem& item) {
  const auto& f = item.fields;
  return {{"_id", item.id},          {"id", item.id},          {"name", f.name},
          {"description", f.description}, {"price", f.price}, {"type", f.type},
          {"unit", f.unit},          {"currency", f.currency}, {"createdAt", item.created_at},
          {"updatedAt", item.updated_at}};
}

}  // namespace kudiro::routes
