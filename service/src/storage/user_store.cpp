/*
 * Reads and writes user rows and per-user permission flags. Every user read uses kSelect, which
 * joins the user's branch, and read maps the columns by position. Most writes filter on both
 * business_id and id. set_password_hash and the permission calls filter by user id alone.
 */
#include "storage/user_store.hpp"

namespace kudiro::storage {
namespace {

// The LEFT JOIN keeps users who have no branch, and COALESCE gives them empty branch fields. The
// trailing space separates this text from the WHERE that callers append.
constexpr const char* kSelect =
    "SELECT u.id, u.business_id, u.name, u.email, u.phone, u.role, u.branch_id, u.status, u.password_hash,"
    " u.created_at, u.updated_at, COALESCE(b.branch_name, ''), COALESCE(b.address, '')"
    " FROM users u LEFT JOIN branches b ON b.id = u.branch_id ";

UserRow read(const Stmt& q) {
  UserRow u;
  u.id = q.text(0);
  u.business_id = q.text(1);
  u.name = q.text(2);
  u.email = q.text(3);
  u.phone = q.text(4);
  u.role = q.text(5);
  // branch_id is the only nullable column and stays nullopt when NULL.
  u.branch_id = q.opt_text(6);
  u.status = q.text(7);
  u.password_hash = q.text(8);
  u.created_at = q.text(9);
  u.updated_at = q.text(10);
  u.branch_name = q.text(11);
  u.branch_address = q.text(12);
  return u;
}

// Only the first row is read.
std::optional<UserRow> one(Stmt& q) {
  if (!q.step()) return std::nullopt;
  return read(q);
}

}  // namespace

void insert_user(Database& db, const UserRow& u) {
  db.prepare(
        "INSERT INTO users (id, business_id, name, email, phone, role, branch_id, status, password_hash, created_at,"
        " updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")
      .args(u.id, u.business_id, u.name, u.email, u.phone, u.role, u.branch_id, u.status, u.password_hash,
            u.created_at, u.updated_at)
      .run();
}

std::optional<UserRow> find_user_by_email(Database& db, const std::string& email) {
  // Built once, on the first call.
  static const std::string sql = std::string(kSelect) + "WHERE u.email = ?1";
  auto q = db.prepare(sql);
  q.args(email);
  return one(q);
}

std::optional<UserRow> find_user_by_id(Database& db, const std::string& id) {
  static const std::string sql = std::string(kSelect) + "WHERE u.id = ?1";
  auto q = db.prepare(sql);
  q.args(id);
  return one(q);
}

std::optional<UserRow> find_user(Database& db, const std::string& business_id, const std::string& id) {
  static const std::string sql = std::string(kSelect) + "WHERE u.business_id = ?1 AND u.id = ?2";
  auto q = db.prepare(sql);
  q.args(business_id, id);
  return one(q);
}

std::optional<UserRow> find_business_owner(Database& db, const std::string& business_id) {
  // If there are several owners, the one created first is returned.
  static const std::string sql =
      std::string(kSelect) + "WHERE u.business_id = ?1 AND u.role = 'BUSINESS_OWNER' ORDER BY u.created_at LIMIT 1";
  auto q = db.prepare(sql);
  q.args(business_id);
  return one(q);
}

std::vector<UserRow> list_users(Database& db, const std::string& business_id,
                                const std::optional<std::string>& branch_id) {
  // The CAST names the type of ?2 where it is tested alone, which PostgreSQL needs to be told.
  static const std::string sql = std::string(kSelect) +
                                 "WHERE u.business_id = ?1 AND (CAST(?2 AS TEXT) IS NULL OR u.branch_id = ?2 OR u.branch_id IS NULL)"
                                 " ORDER BY u.created_at, u.id";
  auto q = db.prepare(sql);
  // A nullopt branch lists every user of the business. A branch lists its members plus users with
  // no branch.
  q.args(business_id, branch_id);
  std::vector<UserRow> out;
  while (q.step()) out.push_back(read(q));
  return out;
}

bool update_user(Database& db, const std::string& business_id, const std::string& id, const UserChanges& c,
                 const std::string& now) {
  // The outer optional decides whether the branch is written, and the inner one gives the value.
  // For example, {std::nullopt} inside clears the branch, while an empty outer value leaves it as
  // it is.
  bool touch_branch = c.branch_id.has_value();
  std::optional<std::string> branch = touch_branch ? *c.branch_id : std::nullopt;
  // COALESCE keeps the stored name, phone and role wherever null is passed, so these fields cannot
  // be cleared this way.
  db.prepare(
        "UPDATE users SET name = COALESCE(?3, name), phone = COALESCE(?4, phone), role = COALESCE(?5, role),"
        " branch_id = CASE WHEN ?6 THEN ?7 ELSE branch_id END, updated_at = ?8"
        " WHERE business_id = ?1 AND id = ?2")
      .args(business_id, id, c.name, c.phone, c.role, touch_branch, branch, now)
      .run();
  // False when the business has no user with this id.
  return db.changes() > 0;
}

bool set_user_status(Database& db, const std::string& business_id, const std::string& id, const std::string& status,
                     const std::string& now) {
  db.prepare("UPDATE users SET status = ?3, updated_at = ?4 WHERE business_id = ?1 AND id = ?2")
      .args(business_id, id, status, now)
      .run();
  return db.changes() > 0;
}

void set_password_hash(Database& db, const std::string& user_id, const std::string& hash, const std::string& now) {
  // Filtered by user id only, and the number of changed rows is not checked.
  db.prepare("UPDATE users SET password_hash = ?2, updated_at = ?3 WHERE id = ?1").args(user_id, hash, now).run();
}

bool delete_user(Database& db, const std::string& business_id, const std::string& id) {
  db.prepare("DELETE FROM users WHERE business_id = ?1 AND id = ?2").args(business_id, id).run();
  return db.changes() > 0;
}

std::map<std::string, bool> user_permissions(Database& db, const std::string& user_id) {
  auto q = db.prepare("SELECT permission, granted FROM user_permissions WHERE user_id = ?1");
  q.args(user_id);
  std::map<std::string, bool> out;
  while (q.step()) out[q.text(0)] = q.i64(1) != 0;
  return out;
}

void set_user_permissions(Database& db, const std::string& user_id, const std::map<std::string, bool>& permissions) {
  // Each key is its own upsert, and an empty map writes nothing.
  for (const auto& [key, granted] : permissions) {
    db.prepare(
          "INSERT INTO user_permissions (user_id, permission, granted) VALUES (?1, ?2, ?3)"
          " ON CONFLICT (user_id, permission) DO UPDATE SET granted = excluded.granted")
        .args(user_id, key, granted)
        .run();
  }
}

}  // namespace kudiro::storage
