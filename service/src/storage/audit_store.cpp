#include "storage/audit_store.hpp"

#include "storage/like_pattern.hpp"

namespace kudiro::storage {

void insert_audit(Database& db, const AuditRow& a) {
  db.prepare(
        "INSERT INTO audit_logs (id, business_id, user_id, user_name, user_email, action, module, branch_id,"
        " branch_name, ip_address, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")
      .args(a.id, a.business_id, a.user_id, a.user_name, a.user_email, a.action, a.module, a.branch_id, a.branch_name,
            a.ip_address, a.created_at)
      .run();
}

std::vector<AuditRow> list_audit(Database& db, const std::string& business_id,
                                 const std::optional<std::string>& action_search, std::int64_t limit,
                                 std::int64_t offset) {
  auto q = db.prepare(
      "SELECT id, business_id, user_id, user_name, user_email, action, module, branch_id, branch_name, ip_address,"
      " created_at FROM audit_logs WHERE business_id = ?1 AND (?2 IS NULL OR action LIKE ?2 ESCAPE '\\')"
      " ORDER BY rowid DESC LIMIT ?3 OFFSET ?4");
  std::optional<std::string> pattern;
  if (action_search) pattern = contains_pattern(*action_search);
  q.args(business_id, pattern, limit, offset);
  std::vector<AuditRow> out;
  while (q.step()) {
    out.push_back(AuditRow{q.text(0), q.text(1), q.opt_text(2), q.opt_text(3), q.opt_text(4), q.text(5), q.text(6),
                           q.opt_text(7), q.opt_text(8), q.opt_text(9), q.text(10)});
  }
  return out;
}

std::int64_t count_audit(Database& db, const std::string& business_id, const std::optional<std::string>& action_search) {
  auto q = db.prepare(
      "SELECT COUNT(*) FROM audit_logs WHERE business_id = ?1 AND (?2 IS NULL OR action LIKE ?2 ESCAPE '\\')");
  std::optional<std::string> pattern;
  if (action_search) pattern = contains_pattern(*action_search);
  q.args(business_id, pattern);
  q.step();
  return q.i64(0);
}

}  // namespace kudiro::storage
