/*
 * Reads and writes the fashion_items table, with every statement filtered by business_id. Inserts
 * make the item's id here, while update, delete and stock moves learn from db.changes() whether a
 * row was hit. list_fashion_items counts and pages with one shared filter, and
 * fashion_item_holding lets a caller look for a taken SKU or barcode before saving.
 */
#include "storage/fashion_items_store.hpp"

#include <limits>

#include "domain/ids.hpp"
#include "storage/like_pattern.hpp"

namespace kudiro::storage {

namespace {

// read_item reads by position, so its column order must match this list.
constexpr const char* kColumns =
    "SELECT id, name, category, unit, quantity, buying_price, selling_price, status, sku, barcode, description,"
    " created_at, updated_at FROM fashion_items";

FashionItem read_item(const Stmt& q) {
  FashionItem item;
  item.id = q.text(0);
  auto& f = item.fields;
  f.name = q.text(1);
  f.category = q.text(2);
  f.unit = q.text(3);
  f.quantity = q.f64(4);
  f.buying_price = q.f64(5);
  f.selling_price = q.f64(6);
  f.status = q.text(7);
  f.sku = q.opt_text(8);
  f.barcode = q.opt_text(9);
  f.description = q.text(10);
  item.created_at_ms = q.i64(11);
  item.updated_at_ms = q.i64(12);
  return item;
}

}  // namespace

FashionItem insert_fashion_item(Database& db, const std::string& business_id, const FashionItemFields& fields,
                                std::int64_t now_ms) {
  // The id is made here and both times start at now_ms, so the returned item matches the stored
  // row.
  FashionItem item{domain::new_id(), fields, now_ms, now_ms};
  db.prepare(
        "INSERT INTO fashion_items (id, business_id, name, category, unit, quantity, buying_price, selling_price,"
        " status, sku, barcode, description, created_at, updated_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?13)")
      .args(item.id, business_id, fields.name, fields.category, fields.unit, fields.quantity, fields.buying_price,
            fields.selling_price, fields.status, fields.sku, fields.barcode, fields.description, now_ms)
      .run();
  return item;
}

bool update_fashion_item(Database& db, const std::string& business_id, const std::string& id,
                         const FashionItemFields& f, std::int64_t now_ms) {
  db.prepare(
        "UPDATE fashion_items SET name = ?3, category = ?4, unit = ?5, quantity = ?6, buying_price = ?7,"
        " selling_price = ?8, status = ?9, sku = ?10, barcode = ?11, description = ?12, updated_at = ?13"
        " WHERE business_id = ?1 AND id = ?2")
      .args(business_id, id, f.name, f.category, f.unit, f.quantity, f.buying_price, f.selling_price, f.status, f.sku,
            f.barcode, f.description, now_ms)
      .run();
  // 0 changes means this business has no item with that id.
  return db.changes() > 0;
}

bool delete_fashion_item(Database& db, const std::string& business_id, const std::string& id) {
  db.prepare("DELETE FROM fashion_items WHERE business_id = ?1 AND id = ?2").args(business_id, id).run();
  return db.changes() > 0;
}

std::optional<FashionItem> find_fashion_item(Database& db, const std::string& business_id, const std::string& id) {
  auto q = db.prepare(std::string(kColumns) + " WHERE business_id = ?1 AND id = ?2");
  q.args(business_id, id);
  if (!q.step()) return std::nullopt;
  return read_item(q);
}

FashionItemPage list_fashion_items(Database& db, const std::string& business_id, const FashionItemQuery& query) {
  // Each filter is switched off by an empty parameter. ?4 is the raw search, tested only for
  // emptiness, and ?5 is the pattern from contains_pattern, with backslash as its LIKE escape
  // character.
  static const std::string where =
      " WHERE business_id = ?1 AND (?2 = '' OR category = ?2) AND (?3 = '' OR status = ?3)"
      " AND (?4 = '' OR name LIKE ?5 ESCAPE '\\' OR barcode LIKE ?5 ESCAPE '\\' OR sku LIKE ?5 ESCAPE '\\')";
  std::string pattern = contains_pattern(query.search);
  FashionItemPage page;
  {
    // The count uses the same filter and parameters as the page, so total covers every match, not
    // just the rows shown.
    auto q = db.prepare("SELECT COUNT(*) FROM fashion_items" + where);
    q.args(business_id, query.category, query.status, query.search, pattern);
    if (q.step()) page.total = q.i64(0);
  }
  // With no page, the limit is the largest int64 from offset 0, which returns every match; e.g.
  // page 2 with limit 20 starts at the 21st row.
  std::int64_t limit = query.page ? query.limit : std::numeric_limits<std::int64_t>::max();
  std::int64_t offset = query.page ? static_cast<std::int64_t>(*query.page - 1) * query.limit : 0;
  // Name first, then id as the tie-break, so items with the same name keep one order across pages.
  auto q = db.prepare(std::string(kColumns) + where + " ORDER BY name, id LIMIT ?6 OFFSET ?7");
  q.args(business_id, query.category, query.status, query.search, pattern, limit, offset);
  while (q.step()) page.rows.push_back(read_item(q));
  return page;
}

std::optional<FashionItem> fashion_item_holding(Database& db, const std::string& business_id,
                                                const std::optional<std::string>& sku,
                                                const std::optional<std::string>& barcode,
                                                const std::string& except_id) {
  auto q = db.prepare(std::string(kColumns) +
                      " WHERE business_id = ?1 AND id <> ?4 AND ((?2 IS NOT NULL AND sku = ?2)"
                      " OR (?3 IS NOT NULL AND barcode = ?3)) LIMIT 1");
  q.args(business_id, sku, barcode, except_id);
  if (!q.step()) return std::nullopt;
  return read_item(q);
}

bool move_fashion_stock(Database& db, const std::string& business_id, const std::string& id, double change,
                        std::int64_t now_ms) {
  // The change is added inside SQL, with no read of the current quantity first; e.g. a quantity of
  // 10 with a change of -3 becomes 7.
  db.prepare("UPDATE fashion_items SET quantity = quantity + ?3, updated_at = ?4 WHERE business_id = ?1 AND id = ?2")
      .args(business_id, id, change, now_ms)
      .run();
  return db.changes() > 0;
}

}  // namespace kudiro::storage
