/*
 * Stores a business's catalog entries in `catalog_items`. Every row is read through one SELECT
 * prefix and one reader, and every query is scoped by `business_id`. An insert makes a fresh id
 * and stamps both times with the same `now`. An update rewrites every field and reports through
 * the change count whether a row matched.
 */
#include "storage/catalog_store.hpp"

#include "domain/ids.hpp"

namespace kudiro::storage {

namespace {

// Unlike the other column lists, this holds the whole `SELECT … FROM` prefix, so callers append
// only the WHERE clause.
constexpr const char* kColumns =
    "SELECT id, business_id, name, description, price, type, unit, currency, created_at, updated_at"
    " FROM catalog_items";

CatalogItem read_row(Stmt& q) {
  CatalogItem item;
  item.id = q.text(0);
  item.business_id = q.text(1);
  // Columns 2 to 7 map to `CatalogFields` in declaration order: name, description, price, type,
  // unit, currency.
  item.fields = CatalogFields{q.text(2), q.text(3), q.f64(4), q.text(5), q.text(6), q.text(7)};
  item.created_at = q.text(8);
  item.updated_at = q.text(9);
  return item;
}

}  // namespace

std::vector<CatalogItem> list_catalog_items(Database& db, const std::string& business_id) {
  // `rowid` breaks ties between entries stamped with the same `created_at`.
  static const std::string sql = std::string(kColumns) + " WHERE business_id = ?1 ORDER BY created_at, rowid";
  auto q = db.prepare(sql);
  q.args(business_id);
  std::vector<CatalogItem> out;
  while (q.step()) out.push_back(read_row(q));
  return out;
}

std::optional<CatalogItem> find_catalog_item(Database& db, const std::string& business_id, const std::string& id) {
  static const std::string sql = std::string(kColumns) + " WHERE business_id = ?1 AND id = ?2";
  auto q = db.prepare(sql);
  q.args(business_id, id);
  if (!q.step()) return std::nullopt;
  return read_row(q);
}

CatalogItem insert_catalog_item(Database& db, const std::string& business_id, const CatalogFields& f,
                                const std::string& now) {
  CatalogItem item{domain::new_id(), business_id, f, now, now};
  db.prepare(
        "INSERT INTO catalog_items (id, business_id, name, description, price, type, unit, currency, created_at,"
        " updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9)")
      .args(item.id, business_id, f.name, f.description, f.price, f.type, f.unit, f.currency, now)
      .run();
  return item;
}

bool update_catalog_item(Database& db, const std::string& business_id, const std::string& id,
                         const CatalogFields& f, const std::string& now) {
  db.prepare(
        "UPDATE catalog_items SET name = ?3, description = ?4, price = ?5, type = ?6, unit = ?7, currency = ?8,"
        " updated_at = ?9 WHERE business_id = ?1 AND id = ?2")
      .args(business_id, id, f.name, f.description, f.price, f.type, f.unit, f.currency, now)
      .run();
  // Returns false for an unknown id or for an entry of another business.
  return db.changes() > 0;
}

bool delete_catalog_item(Database& db, const std::string& business_id, const std::string& id) {
  db.prepare("DELETE FROM catalog_items WHERE business_id = ?1 AND id = ?2").args(business_id, id).run();
  // Same rule as update: a row of another business is not deleted and gives false.
  return db.changes() > 0;
}

}  // namespace kudiro::storage
