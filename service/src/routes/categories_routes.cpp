// /categories/business: the business's own item categories.
#include "domain/clock.hpp"
#include "domain/ids.hpp"
#include "http/api_error.hpp"
#include "http/audit.hpp"
#include "http/paging.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "routes/inventory_access.hpp"
#include "routes/inventory_json.hpp"
#include "storage/inventory_store.hpp"

namespace kudiro::routes {

using namespace http;
using nlohmann::json;

namespace {

storage::CategoryRecord category_or_404(Request& req) {
  auto c = storage::find_category(req.db, req.auth().business_id, req.param("id"));
  if (!c) throw ApiError::not_found("Category not found.");
  return *c;
}

// except_id leaves out the category being renamed, so keeping its own name is not a conflict.
void refuse_duplicate_name(Request& req, const std::string& name, const std::optional<std::string>& except_id) {
  if (storage::category_name_taken(req.db, req.auth().business_id, name, except_id))
    throw ApiError::conflict("A category named \"" + name + "\" already exists.");
}

}  // namespace

void register_categories_routes(Router& r) {
  // Without page and limit the answer is the plain list that the screens use as a lookup.
  r.get("/categories/business", Access::Signed, [](Request& req) {
    require_any_permission(req.auth(), category_readers());
    const auto& business = req.auth().business_id;
    auto to_json = [](const std::vector<storage::CategoryRecord>& list) {
      json out = json::array();
      for (const auto& c : list) out.push_back(category_json(c));
      return out;
    };
    // Only when neither page nor limit is sent is the whole list returned bare; sending either one
    // switches to the paged form.
    if (!req.query("page") && !req.query("limit")) return Reply::ok(to_json(storage::list_categories(req.db, business)));
    QueryFields q(req);
    auto page = read_paging(q);
    auto search = q.text("search");
    q.check();
    // The count uses the same search, so the total matches the filtered list rather than every
    // category.
    return Reply::ok(paged(to_json(storage::list_categories(req.db, business, page.limit, page.offset(), search)),
                           storage::count_categories(req.db, business, search), page));
  });

  r.post("/categories/business", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_inventory");
    Fields f(req.json());
    auto name = f.text("name", Need::required, 100);
    auto description = f.text("description", Need::optional, 500);
    auto active = f.boolean("isActive", Need::optional);
    f.check();
    storage::Transaction tx(req.db);
    // The duplicate check runs inside the transaction that inserts, before the row is written.
    refuse_duplicate_name(req, *name, std::nullopt);
    // isActive defaults to true; updated_at starts empty and is then given the creation time.
    storage::CategoryRecord c{domain::new_id(), req.auth().business_id, *name, description.value_or(""),
                              active.value_or(true), domain::now_iso(), ""};
    c.updated_at = c.created_at;
    storage::insert_category(req.db, c);
    record_audit(req, "Created category " + c.name, "inventory");
    tx.commit();
    // The category is answered bare, without a "data" envelope.
    return Reply::created(category_json(c));
  });

  r.put("/categories/business/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_inventory");
    Fields f(req.json());
    auto name = f.text("name", Need::optional, 100);
    if (name && name->empty()) f.problem("name must not be empty");
    auto description = f.text("description", Need::optional, 500);
    auto active = f.boolean("isActive", Need::optional);
    f.check();
    storage::Transaction tx(req.db);
    auto c = category_or_404(req);
    // The duplicate check runs only when a new name is sent.
    if (name) {
      refuse_duplicate_name(req, *name, c.id);
      c.name = *name;
    }
    if (description) c.description = *description;
    if (active) c.is_active = *active;
    c.updated_at = domain::now_iso();
    storage::update_category(req.db, c);
    record_audit(req, "Updated category " + c.name, "inventory");
    tx.commit();
    return Reply::ok(category_json(c));
  });

  r.del("/categories/business/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_inventory");
    storage::Transaction tx(req.db);
    auto c = category_or_404(req);
    storage::delete_category(req.db, c.business_id, c.id);
    record_audit(req, "Deleted category " + c.name, "inventory");
    tx.commit();
    return Reply::ok({{"message", "Category deleted."}});
  });
}

}  // namespace kudiro::routes
