/*
 * Stores a business's payment methods in payment_methods, with their named detail fields kept as
 * rows of payment_method_fields under the method's id. Before a default method is written, the
 * writers clear the default flag on the business's other methods, then replace the method's whole
 * set of fields. Readers run one query on the main table and then load each row's fields with a
 * query of its own.
 */
#include "storage/payment_methods_store.hpp"

namespace kudiro::storage {
namespace {

constexpr const char* kSelect =
    "SELECT id, business_id, type, currency, is_default, label, created_at, updated_at FROM payment_methods";

// Column positions follow kSelect's order; is_default is stored as an integer, and any non-zero
// value reads as true.
PaymentMethodRow read(const Stmt& q) {
  PaymentMethodRow m;
  m.id = q.text(0);
  m.business_id = q.text(1);
  m.type = q.text(2);
  m.currency = q.text(3);
  m.is_default = q.i64(4) != 0;
  m.label = q.text(5);
  m.created_at = q.text(6);
  m.updated_at = q.text(7);
  return m;
}

void load_fields(Database& db, PaymentMethodRow& m) {
  auto q = db.prepare("SELECT name, value FROM payment_method_fields WHERE method_id = ?1");
  q.args(m.id);
  while (q.step()) m.fields[q.text(0)] = q.text(1);
}

// Deletes and then reinserts, so any field absent from m.fields is removed; one prepared insert is
// rebound for each field.
void write_fields(Database& db, const PaymentMethodRow& m) {
  db.prepare("DELETE FROM payment_method_fields WHERE method_id = ?1").args(m.id).run();
  auto insert = db.prepare("INSERT INTO payment_method_fields (method_id, name, value) VALUES (?1, ?2, ?3)");
  for (const auto& [name, value] : m.fields) insert.args(m.id, name, value).run();
}

// Runs before the row itself is written, so that when the new default lands no other row of the
// business still holds is_default = 1.
void take_default_from_others(Database& db, const PaymentMethodRow& m) {
  if (!m.is_default) return;
  db.prepare("UPDATE payment_methods SET is_default = 0 WHERE business_id = ?1 AND id <> ?2 AND is_default = 1")
      .args(m.business_id, m.id)
      .run();
}

std::vector<PaymentMethodRow> read_all(Database& db, Stmt& q) {
  std::vector<PaymentMethodRow> out;
  while (q.step()) out.push_back(read(q));
  // Fields are loaded only after the main query has been stepped to its end, so each fields query
  // runs on the connection after that result is done.
  for (auto& m : out) load_fields(db, m);
  return out;
}

}  // namespace

void insert_payment_method(Database& db, const PaymentMethodRow& m) {
  take_default_from_others(db, m);
  db.prepare(
        "INSERT INTO payment_methods (id, business_id, type, currency, is_default, label, created_at, updated_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
      .args(m.id, m.business_id, m.type, m.currency, m.is_default, m.label, m.created_at, m.updated_at)
      .run();
  write_fields(db, m);
}

bool update_payment_method(Database& db, const PaymentMethodRow& m) {
  take_default_from_others(db, m);
  db.prepare(
        "UPDATE payment_methods SET currency = ?3, is_default = ?4, label = ?5, updated_at = ?6"
        " WHERE business_id = ?1 AND id = ?2")
      .args(m.business_id, m.id, m.currency, m.is_default, m.label, m.updated_at)
      .run();
  // changes() counts the rows of the last write, so it has to be read before write_fields runs its
  // DELETE and INSERTs. Zero means this business has no method with that id, and the fields are
  // left untouched.
  if (db.changes() == 0) return false;
  write_fields(db, m);
  return true;
}

bool delete_payment_method(Database& db, const std::string& business_id, const std::string& id) {
  db.prepare("DELETE FROM payment_methods WHERE business_id = ?1 AND id = ?2").args(business_id, id).run();
  return db.changes() > 0;
}

std::vector<PaymentMethodRow> list_payment_methods(Database& db, const std::string& business_id) {
  // Ordered by created_at with id breaking ties, so methods created in the same instant still list
  // in a fixed order.
  static const std::string sql = std::string(kSelect) + " WHERE business_id = ?1 ORDER BY created_at, id";
  auto q = db.prepare(sql);
  q.args(business_id);
  return read_all(db, q);
}

std::optional<PaymentMethodRow> find_payment_method(Database& db, const std::string& business_id,
                                                    const std::string& id) {
  static const std::string sql = std::string(kSelect) + " WHERE business_id = ?1 AND id = ?2";
  auto q = db.prepare(sql);
  q.args(business_id, id);
  auto found = read_all(db, q);
  // find_payment_method and find_default_payment_method share read_all, so each hit has its fields
  // loaded, and the first row read is returned.
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<PaymentMethodRow> find_default_payment_method(Database& db, const std::string& business_id) {
  static const std::string sql = std::string(kSelect) + " WHERE business_id = ?1 AND is_default = 1";
  auto q = db.prepare(sql);
  q.args(business_id);
  auto found = read_all(db, q);
  if (found.empty()) return std::nullopt;
  return found.front();
}

}  // namespace kudiro::storage
