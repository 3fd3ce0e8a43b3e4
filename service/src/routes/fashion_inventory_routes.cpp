// Tailoring stock: read by the stock screen (view_inventory) and the till
// (create_sales), written with manage_inventory.
#include "domain/fashion_rules.hpp"
#include "domain/ids.hpp"
#include "domain/sales_calendar.hpp"
#include "http/api_error.hpp"
#include "http/audit.hpp"
#include "http/validation.hpp"
#include "routes/fashion_json.hpp"
#include "routes/fashion_routes.hpp"
#include "routes/sales_access.hpp"
#include "storage/fashion_items_store.hpp"

namespace kudiro::routes {

using namespace http;

namespace {

// The id comes from the path. A malformed one is answered as not found without a query, the same
// as a missing item or an item of another business.
storage::FashionItem item_of(Request& req) {
  const auto& id = req.param("id");
  auto item = domain::is_id(id) ? storage::find_fashion_item(req.db, req.auth().business_id, id) : std::nullopt;
  if (!item) throw ApiError::not_found("Item not found.");
  return *item;
}

// An empty SKU or barcode means none, so many items may go without one.
std::optional<std::string> optional_code(Fields& f, const std::string& name, std::optional<std::string> current) {
  if (!f.has(name)) return current;
  auto text = f.text(name, Need::optional, 64);
  if (!text || text->empty()) return std::nullopt;
  return text;
}

// Reads the form over `item`; on create the name and category are required.
void read_form(Fields& f, storage::FashionItemFields& item, bool creating) {
  Need need = creating ? Need::required : Need::optional;
  if (auto name = f.text("name", need, 120)) {
    // An empty name is recorded as a problem but still assigned; f.check() later throws before
    // anything is saved.
    if (name->empty()) f.problem("name must not be empty");
    item.name = *name;
  }
  auto category = f.one_of("category", need, domain::fashion_categories());
  // An empty category leaves the current one in place.
  if (category && !category->empty()) item.category = *category;
  if (auto unit = f.text("unit", Need::optional, 40)) item.unit = *unit;
  // Runs on create and update alike, so a stored empty unit is also replaced by "piece".
  if (item.unit.empty()) item.unit = "piece";
  if (auto quantity = f.number("quantity", Need::optional)) item.quantity = *quantity;
  if (auto price = f.number("buyingPrice", Need::optional, 0.0)) item.buying_price = *price;
  if (auto price = f.number("sellingPrice", Need::optional, 0.0)) item.selling_price = *price;
  auto status = f.one_of("status", Need::optional, {"active", "inactive"});
  if (status && !status->empty()) item.status = *status;
  if (auto description = f.text("description", Need::optional, 2000)) item.description = *description;
  item.sku = optional_code(f, "sku", item.sku);
  item.barcode = optional_code(f, "barcode", item.barcode);
}

// Asks the store for another item of the business holding this SKU or barcode, skipping except_id
// (empty on create). When both match, the message names the SKU. For example, sku "A1" and barcode
// "B2" where only the holder's barcode is "B2" gives "Barcode B2 is already used by Shirt."
void refuse_taken_codes(Request& req, const storage::FashionItemFields& item, const std::string& except_id) {
  auto holder = storage::fashion_item_holding(req.db, req.auth().business_id, item.sku, item.barcode, except_id);
  if (!holder) return;
  bool sku = item.sku && holder->fields.sku == item.sku;
  throw ApiError::conflict(std::string(sku ? "SKU " + *item.sku : "Barcode " + item.barcode.value_or("")) +
                           " is already used by " + holder->fields.name + ".");
}

}  // namespace

void register_fashion_inventory_routes(Router& r) {
  r.get("/fashion/inventory", Access::Signed, [](Request& req) {
    require_any_permission(req.auth(), {"view_inventory", "create_sales"});
    QueryFields q(req);
    auto paging = read_list_paging(q);
    storage::FashionItemQuery query;
    query.search = q.text("search").value_or("");
    query.category = q.text("category").value_or("");
    query.status = q.text("status").value_or("");
    // Bad filters are added to the query problems, so q.check() reports them with any paging
    // problems.
    if (!query.category.empty() && !domain::is_fashion_category(query.category))
      q.problems().push_back("category must be one of " + domain::listed(domain::fashion_categories()));
    if (!query.status.empty() && query.status != "active" && query.status != "inactive")
      q.problems().push_back("status must be active or inactive");
    q.check();
    // Without page or limit, the query's own page and limit are left untouched.
    if (paging.paged) {
      query.page = static_cast<int>(paging.page.page);
      query.limit = static_cast<int>(paging.page.limit);
    }
    auto found = storage::list_fashion_items(req.db, req.auth().business_id, query);
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& item : found.rows) rows.push_back(fashion_item_json(item));
    return Reply::ok(list_answer(std::move(rows), found.total, paging));
  });

  r.get("/fashion/inventory/:id", Access::Signed, [](Request& req) {
    require_any_permission(req.auth(), {"view_inventory", "create_sales"});
    return Reply::ok({{"data", fashion_item_json(item_of(req))}});
  });

  r.post("/fashion/inventory", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_inventory");
    Fields f(req.json());
    storage::FashionItemFields item;
    // creating = true makes name and category required.
    read_form(f, item, true);
    f.check();
    storage::Transaction tx(req.db);
    // The code check runs inside the same transaction as the insert, just before it.
    refuse_taken_codes(req, item, "");
    auto made = storage::insert_fashion_item(req.db, req.auth().business_id, item, domain::now_utc_ms());
    record_audit(req, "Added tailoring item " + item.name, "fashion");
    tx.commit();
    return Reply::created({{"data", fashion_item_json(made)}});
  });

  r.patch("/fashion/inventory/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_inventory");
    // The stored record is loaded first and the form is read over it, so a PATCH changes only the
    // fields it sends.
    auto item = item_of(req);
    Fields f(req.json());
    read_form(f, item.fields, false);
    f.check();
    storage::Transaction tx(req.db);
    // Passing the item's own id means keeping its current SKU or barcode is not a conflict.
    refuse_taken_codes(req, item.fields, item.id);
    storage::update_fashion_item(req.db, req.auth().business_id, item.id, item.fields, domain::now_utc_ms());
    record_audit(req, "Updated tailoring item " + item.fields.name, "fashion");
    tx.commit();
    // Reads the record back so the answer carries the stored values, including the new update
    // time.
    return Reply::ok({{"data", fashion_item_json(*storage::find_fashion_item(req.db, req.auth().business_id, item.id))}});
  });

  r.del("/fashion/inventory/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "manage_inventory");
    auto item = item_of(req);
    storage::Transaction tx(req.db);
    storage::delete_fashion_item(req.db, req.auth().business_id, item.id);
    record_audit(req, "Deleted tailoring item " + item.fields.name, "fashion");
    tx.commit();
    return Reply::ok({{"message", "Item deleted."}, {"data", {{"_id", item.id}}}});
  });
}

}  // namespace kudiro::routes
