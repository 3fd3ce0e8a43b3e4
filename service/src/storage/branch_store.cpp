/*
 * Reads and writes rows of the `branches` table for one business at a time. Every query filters on
 * `business_id`, so a branch id that belongs to another business is not found, updated or deleted.
 * Rows are read through one column list and one reader, whose field order must match that list.
 * Update and delete use the connection's change count to tell whether a row matched.
 * `branch_holdings` counts the staff, stock items and sales that still point at a branch.
 */
#include "storage/branch_store.hpp"

namespace kudiro::storage {
namespace {

// `read` assigns fields in this column order. A new column must go in the same place here and in
// the pointer list of `read`.
constexpr const char* kColumns =
    "id, business_id, branch_name, location, address, phone, email, status, created_at, updated_at";

BranchRow read(const Stmt& q) {
  BranchRow b;
  int c = 0;
  // The pointers follow `kColumns`, so column 0 goes to `id` and column 9 to `updated_at`. Every
  // column is read as text.
  for (auto* f : {&b.id, &b.business_id, &b.branch_name, &b.location, &b.address, &b.phone, &b.email, &b.status,
                  &b.created_at, &b.updated_at})
    *f = q.text(c++);
  return b;
}

}  // namespace

void insert_branch(Database& db, const BranchRow& b) {
  db.prepare(
        "INSERT INTO branches (id, business_id, branch_name, location, address, phone, email, status, created_at,"
        " updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
      .args(b.id, b.business_id, b.branch_name, b.location, b.address, b.phone, b.email, b.status, b.created_at,
            b.updated_at)
      .run();
}

std::vector<BranchRow> list_branches(Database& db, const std::string& business_id) {
  // This string is built once per process. The `id` tie-break keeps branches created at the same
  // `created_at` in a fixed order.
  static const std::string sql =
      std::string("SELECT ") + kColumns + " FROM branches WHERE business_id = ?1 ORDER BY created_at, id";
  auto q = db.prepare(sql);
  q.args(business_id);
  std::vector<BranchRow> out;
  while (q.step()) out.push_back(read(q));
  return out;
}

std::optional<BranchRow> find_branch(Database& db, const std::string& business_id, const std::string& id) {
  static const std::string sql = std::string("SELECT ") + kColumns + " FROM branches WHERE business_id = ?1 AND id = ?2";
  auto q = db.prepare(sql);
  q.args(business_id, id);
  if (!q.step()) return std::nullopt;
  return read(q);
}

bool update_branch(Database& db, const BranchRow& b) {
  // `?1` and `?2` appear only in the WHERE, so an update never changes `id`, `business_id` or
  // `created_at`.
  db.prepare(
        "UPDATE branches SET branch_name = ?3, location = ?4, address = ?5, phone = ?6, email = ?7, status = ?8,"
        " updated_at = ?9 WHERE business_id = ?1 AND id = ?2")
      .args(b.business_id, b.id, b.branch_name, b.location, b.address, b.phone, b.email, b.status, b.updated_at)
      .run();
  // `changes()` counts the rows of this UPDATE, so an unknown id gives 0 and false.
  return db.changes() > 0;
}

bool delete_branch(Database& db, const std::string& business_id, const std::string& id) {
  db.prepare("DELETE FROM branches WHERE business_id = ?1 AND id = ?2").args(business_id, id).run();
  // Returns false when nothing matched, including a branch of another business.
  return db.changes() > 0;
}

std::int64_t count_branches(Database& db, const std::string& business_id) {
  auto q = db.prepare("SELECT COUNT(*) FROM branches WHERE business_id = ?1");
  q.args(business_id);
  // `COUNT(*)` always yields one row, so the result of `step` is not checked.
  q.step();
  return q.i64(0);
}

BranchHoldings branch_holdings(Database& db, const std::string& business_id, const std::string& branch_id) {
  BranchHoldings h;
  // When staff, items and sales are all zero, `BranchHoldings::empty()` is true.
  h.staff = count_branch_staff(db, business_id, branch_id);
  auto items = db.prepare("SELECT COUNT(*) FROM inventory_items WHERE business_id = ?1 AND branch_id = ?2");
  items.args(business_id, branch_id);
  items.step();
  h.items = items.i64(0);
  auto sales = db.prepare("SELECT COUNT(*) FROM sales WHERE business_id = ?1 AND branch_id = ?2");
  sales.args(business_id, branch_id);
  sales.step();
  h.sales = sales.i64(0);
  return h;
}

std::int64_t count_branch_staff(Database& db, const std::string& business_id, const std::string& branch_id) {
  auto q = db.prepare("SELECT COUNT(*) FROM users WHERE business_id = ?1 AND branch_id = ?2");
  q.args(business_id, branch_id);
  q.step();
  return q.i64(0);
}

}  // namespace kudiro::storage
