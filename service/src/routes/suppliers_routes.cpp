// Suppliers: an address book read with view_suppliers and written with
// manage_suppliers. Writes are not queued by the client, so a second POST of
// the same firm is a mistake and answers 409.
#include "domain/ids.hpp"
#include "domain/sales_calendar.hpp"
#include "http/api_error.hpp"
#include "http/audit.hpp"
#include "http/paging.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "storage/suppliers_store.hpp"

namespace kudiro::routes {

using namespace http;
using nlohmann::json;

namespace {

// The id is sent both as `_id` and as `id`; times go out as ISO UTC texts.
json supplier_json(const storage::Supplier& s) {
  const auto& f = s.fields;
  return {{"_id", s.id},
          {"id", s.id},
          {"name", f.name},
          {"category", f.category},
          {"address", f.address},
          {"contactPerson", f.contact_person},
          {"phone", f.phone},
          {"email", f.email},
          {"createdAt", domain::iso_utc(s.created_at_ms)},
          {"updatedAt", domain::iso_utc(s.updated_at_ms)}};
}

// A malformed id gives nullopt without asking the store.
std::optional<storage::Supplier> find_of(Request& req) {
  const auto& id = req.param("id");
  return domain::is_id(id) ? storage::find_supplier(req.db, req.auth().business_id, id) : std::nullopt;
}

// Same lookup as find_of, but a missing supplier answers 404.
storage::Supplier supplier_of(Request& req) {
  auto s = find_of(req);
  if (!s) throw ApiError::not_found("Supplier not found.");
  return *s;
}

// Reads the form over `s`: the client sends all six texts, empty ones included;
// an edit may also send only some of them.
void read_form(Fields& f, storage::SupplierFields& s, bool creating) {
  // A name is required only on create, and is never allowed to be empty.
  auto name = f.text("name", creating ? Need::required : Need::optional, 120);
  if (name && name->empty()) f.problem("name must not be empty");
  auto category = f.text("category", Need::optional, 120);
  auto address = f.text("address", Need::optional, 300);
  auto contact = f.text("contactPerson", Need::optional, 120);
  auto phone = f.text("phone", Need::optional, 40);
  auto email = f.email("email", Need::optional);
  // Only keys that were sent overwrite `s`, so an edit keeps the stored values of the rest.
  if (name) s.name = *name;
  if (category) s.category = *category;
  if (address) s.address = *address;
  if (contact) s.contact_person = *contact;
  if (phone) s.phone = *phone;
  if (email) s.email = *email;
}

// Looks for another supplier of this business with the same name; an edit passes its own id so a
// supplier keeps its own name without a conflict.
void refuse_duplicate(Request& req, const storage::SupplierFields& s, const std::string& except_id) {
  if (auto other = storage::find_supplier_named(req.db, req.auth().business_id, s.name, except_id))
    throw ApiError::conflict("A supplier named " + other->fields.name + " already exists.");
}

}  // namespace

void register_suppliers_routes(Router& r) {
  r.get("/suppliers", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "view_suppliers");
    QueryFields q(req);
    auto page = read_paging(q);
    storage::SupplierQuery query;
    query.search = q.text("search").value_or("");
    // Paging and search problems are reported together here.
    q.check();
    query.page = static_cast<int>(page.page);
    query.limit = static_cast<int>(page.limit);
    auto found = storage::list_suppliers(req.db, req.auth().business_id, query);
    json rows = json::array();
    for (const auto& s : found.rows) rows.push_back(supplier_json(s));
    return Reply::ok(paged(rows, found.total, page));
  });

  r.get("/suppliers/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "view_suppliers");
    return Reply::ok(supplier_json(supplier_of(req)));
  });

  r.post("/suppliers", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_suppliers");
    storage::SupplierFields fields;
    Fields f(req.json());
    read_form(f, fields, true);
    f.check();
    // The duplicate check and the insert share one transaction, so the check sees the same store
    // the insert writes to.
    storage::Transaction tx(req.db);
    refuse_duplicate(req, fields, "");
    auto s = storage::insert_supplier(req.db, req.auth().business_id, fields, domain::now_utc_ms());
    record_audit(req, "Added supplier " + s.fields.name, "suppliers");
    tx.commit();
    return Reply::created(supplier_json(s));
  });

  r.patch("/suppliers/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_suppliers");
    auto s = supplier_of(req);
    Fields f(req.json());
    // The form is read over the stored fields, so a partial edit keeps the others before the
    // duplicate check and update.
    read_form(f, s.fields, false);
    f.check();
    storage::Transaction tx(req.db);
    refuse_duplicate(req, s.fields, s.id);
    storage::update_supplier(req.db, req.auth().business_id, s.id, s.fields, domain::now_utc_ms());
    record_audit(req, "Updated supplier " + s.fields.name, "suppliers");
    tx.commit();
    // Read again so the reply carries the new updatedAt.
    return Reply::ok(supplier_json(*storage::find_supplier(req.db, req.auth().business_id, s.id)));
  });

  // A supplier already gone answers 200 as well: a repeated delete has nothing left to do.
  r.del("/suppliers/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_suppliers");
    // The lookup and the delete run in one transaction; when nothing is found nothing is written
    // and no audit entry is made.
    storage::Transaction tx(req.db);
    if (auto s = find_of(req)) {
      storage::delete_supplier(req.db, req.auth().business_id, s->id);
      record_audit(req, "Deleted supplier " + s->fields.name, "suppliers");
    }
    tx.commit();
    // Echoes the requested id even when no supplier was found.
    return Reply::ok({{"message", "Supplier deleted."}, {"data", {{"_id", req.param("id")}}}});
  });
}

}  // namespace kudiro::routes
