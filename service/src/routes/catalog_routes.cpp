// /catalog: the business's price list of products and services. The tailoring designs page
// shows the same entries, so its key reads them too; only manage_catalog changes them.
#include <regex>

#include "domain/clock.hpp"
#include "http/api_error.hpp"
#include "http/audit.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "routes/catalog_json.hpp"
#include "routes/inventory_access.hpp"
#include "storage/catalog_store.hpp"

namespace kudiro::routes {

using namespace http;
using nlohmann::json;

namespace {

// Any one of these keys is enough to read the catalog.
const std::vector<std::string_view>& catalog_readers() {
  static const std::vector<std::string_view> keys{"view_catalog", "manage_catalog", "manage_fashion_designs"};
  return keys;
}

// Reads the entry's fields over `base`: on create every field starts from its default and the
// name and price must be sent; on PATCH only what is sent changes.
storage::CatalogFields read_fields(const json& body, storage::CatalogFields base, bool creating) {
  Fields f(body);
  Need need = creating ? Need::required : Need::optional;
  auto name = f.text("name", need, 200);
  auto description = f.text("description", Need::optional, 2000);
  auto price = f.number("price", need, 0.0);
  auto type = f.one_of("type", Need::optional, {"product", "service"});
  auto unit = f.text("unit", Need::optional, 40);
  auto currency = f.text("currency", Need::optional, 3);
  // "NGN" passes; "ngn" or "NG" is a problem.
  static const std::regex three_capitals("^[A-Z]{3}$");
  if (currency && !currency->empty() && !std::regex_match(*currency, three_capitals))
    f.problem("currency must be three capital letters, such as NGN");
  // Problems are thrown from here, so a POST with bad fields fails before its transaction is
  // opened.
  f.check();
  if (name) base.name = *name;
  if (description) base.description = *description;
  if (price) base.price = *price;
  if (type) base.type = *type;
  if (unit) base.unit = *unit;
  // A currency sent as "" leaves the base currency unchanged.
  if (currency && !currency->empty()) base.currency = *currency;
  // Checked after the merge, so a name sent as "" is refused on both create and update.
  if (base.name.empty()) throw ApiError::invalid({"name must not be empty"});
  return base;
}

storage::CatalogItem item_or_404(Request& req) {
  // The id goes to the lookup unchecked; an unknown id gives 404.
  auto item = storage::find_catalog_item(req.db, req.auth().business_id, req.param("id"));
  if (!item) throw ApiError::not_found("Catalog item not found.");
  return *item;
}

}  // namespace

void register_catalog_routes(Router& r) {
  r.get("/catalog", Access::Signed, [](Request& req) {
    require_any_permission(req.auth(), catalog_readers());
    json list = json::array();
    for (const auto& item : storage::list_catalog_items(req.db, req.auth().business_id))
      list.push_back(catalog_json(item));
    return Reply::ok({{"data", std::move(list)}});
  });

  r.get("/catalog/:id", Access::Signed, [](Request& req) {
    require_any_permission(req.auth(), catalog_readers());
    return Reply::ok({{"data", catalog_json(item_or_404(req))}});
  });

  r.post("/catalog", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_catalog");
    // A new entry starts from the default CatalogFields, with only the sent fields laid over it.
    auto fields = read_fields(req.json(), storage::CatalogFields{}, true);
    storage::Transaction tx(req.db);
    auto item = storage::insert_catalog_item(req.db, req.auth().business_id, fields, domain::now_iso());
    record_audit(req, "Added " + fields.name + " to the catalog", "catalog");
    tx.commit();
    return Reply::created({{"message", "Catalog item created."}, {"data", catalog_json(item)}});
  });

  r.patch("/catalog/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_catalog");
    // The transaction opens before the read, so the lookup, the update and the audit entry share
    // it.
    storage::Transaction tx(req.db);
    auto item = item_or_404(req);
    auto fields = read_fields(req.json(), item.fields, false);
    auto now = domain::now_iso();
    storage::update_catalog_item(req.db, req.auth().business_id, item.id, fields, now);
    record_audit(req, "Updated the catalog entry " + fields.name, "catalog");
    tx.commit();
    // The reply is built from the merged fields and the same timestamp that was stored, without
    // reading the row again.
    item.fields = fields;
    item.updated_at = now;
    return Reply::ok({{"message", "Catalog item updated."}, {"data", catalog_json(item)}});
  });

  r.del("/catalog/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_catalog");
    storage::Transaction tx(req.db);
    auto item = item_or_404(req);
    storage::delete_catalog_item(req.db, req.auth().business_id, item.id);
    // The name comes from the copy read before the delete.
    record_audit(req, "Removed " + item.fields.name + " from the catalog", "catalog");
    tx.commit();
    return Reply::ok({{"message", "Catalog item deleted."}, {"data", {{"_id", item.id}}}});
  });
}

}  // namespace kudiro::routes
