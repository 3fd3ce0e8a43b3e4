/*
 * Stores a business's suppliers through prepared statements, and every query filters on
 * business_id. A lowercased name_key is written beside the name on both insert and update. That
 * key backs the unique (business_id, name_key) index and the list order. Callers can use
 * find_supplier_named to look for a clashing name before they write.
 */
#include "storage/suppliers_store.hpp"

#include <cctype>

#include "domain/ids.hpp"
#include "storage/like_pattern.hpp"

namespace kudiro::storage {

namespace {

// read_supplier reads these columns by position, so the two must change together.
constexpr const char* kSupplierColumns =
    "SELECT id, name, category, address, contact_person, phone, email, created_at, updated_at FROM suppliers";

Supplier read_supplier(const Stmt& q) {
  Supplier s;
  s.id = q.text(0);
  // Brace order follows SupplierFields: name, category, address, contact_person, phone, email.
  s.fields = {q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6)};
  s.created_at_ms = q.i64(7);
  s.updated_at_ms = q.i64(8);
  return s;
}

// "Dangote Flour" and "dangote flour" are one firm; the key decides uniqueness in the database.
std::string name_key(const std::string& name) {
  std::string key;
  key.reserve(name.size());
  // The cast to unsigned char keeps bytes above 127 valid arguments for std::tolower. Folding is
  // per byte.
  for (unsigned char c : name) key += static_cast<char>(std::tolower(c));
  return key;
}

}  // namespace

Supplier insert_supplier(Database& db, const std::string& business_id, const SupplierFields& f, std::int64_t now_ms) {
  // Both timestamps start equal, and the insert binds ?10 to both columns.
  Supplier s{domain::new_id(), f, now_ms, now_ms};
  db.prepare(
        "INSERT INTO suppliers (id, business_id, name, name_key, category, address, contact_person, phone, email,"
        " created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10)")
      .args(s.id, business_id, f.name, name_key(f.name), f.category, f.address, f.contact_person, f.phone, f.email,
            now_ms)
      .run();
  // The struct is returned as it was built, without reading the row back.
  return s;
}

std::optional<Supplier> find_supplier(Database& db, const std::string& business_id, const std::string& id) {
  auto q = db.prepare(std::string(kSupplierColumns) + " WHERE business_id = ?1 AND id = ?2");
  q.args(business_id, id);
  if (!q.step()) return std::nullopt;
  return read_supplier(q);
}

std::optional<Supplier> find_supplier_named(Database& db, const std::string& business_id, const std::string& name,
                                            const std::string& except_id) {
  // id <> ?3 leaves out the supplier being edited. For a new supplier, pass an id that no row has.
  auto q = db.prepare(std::string(kSupplierColumns) + " WHERE business_id = ?1 AND name_key = ?2 AND id <> ?3");
  q.args(business_id, name_key(name), except_id);
  if (!q.step()) return std::nullopt;
  return read_supplier(q);
}

SupplierPage list_suppliers(Database& db, const std::string& business_id, const SupplierQuery& query) {
  // ?2 = '' lets an empty search match every supplier. Otherwise ?3 is tried against five columns,
  // with backslash as the LIKE escape.
  static const std::string where =
      " WHERE business_id = ?1 AND (?2 = '' OR name LIKE ?3 ESCAPE '\\' OR contact_person LIKE ?3 ESCAPE '\\'"
      " OR phone LIKE ?3 ESCAPE '\\' OR email LIKE ?3 ESCAPE '\\' OR category LIKE ?3 ESCAPE '\\')";
  std::string pattern = contains_pattern(query.search);
  SupplierPage page;
  {
    // The count uses the same filter, so total covers every page and not just this one.
    auto q = db.prepare("SELECT COUNT(*) FROM suppliers" + where);
    q.args(business_id, query.search, pattern);
    if (q.step()) page.total = q.i64(0);
  }
  // Ordering by id after name_key keeps ties in a fixed order, so pages neither overlap nor skip
  // rows.
  auto q = db.prepare(std::string(kSupplierColumns) + where + " ORDER BY name_key, id LIMIT ?4 OFFSET ?5");
  // The offset is (page - 1) * limit, computed in 64 bits. For example, page 3 with limit 20 skips
  // 40 rows and returns rows 41 to 60.
  q.args(business_id, query.search, pattern, query.limit, static_cast<std::int64_t>(query.page - 1) * query.limit);
  while (q.step()) page.rows.push_back(read_supplier(q));
  return page;
}

void update_supplier(Database& db, const std::string& business_id, const std::string& id, const SupplierFields& f,
                     std::int64_t now_ms) {
  db.prepare(
        "UPDATE suppliers SET name = ?3, name_key = ?4, category = ?5, address = ?6, contact_person = ?7, phone = ?8,"
        " email = ?9, updated_at = ?10 WHERE business_id = ?1 AND id = ?2")
      .args(business_id, id, f.name, name_key(f.name), f.category, f.address, f.contact_person, f.phone, f.email,
            now_ms)
      .run();
}

bool delete_supplier(Database& db, const std::string& business_id, const std::string& id) {
  db.prepare("DELETE FROM suppliers WHERE business_id = ?1 AND id = ?2").args(business_id, id).run();
  // This is false when nothing matched, which includes an id that belongs to another business.
  return db.changes() > 0;
}

}  // namespace kudiro::storage
