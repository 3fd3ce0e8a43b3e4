/*
 * Writes audit rows for writes made through the service. record_audit takes the caller from the
 * signed-in context and passes it to record_audit_for. record_audit_for copies the user's and
 * branch's names into the row at the time of writing. Each row gets a new id, the caller's address
 * and the current time.
 */
#include "http/audit.hpp"

#include "domain/clock.hpp"
#include "domain/ids.hpp"
#include "storage/audit_store.hpp"
#include "storage/branch_store.hpp"
#include "storage/user_store.hpp"

namespace kudiro::http {

void record_audit_for(Request& req, const std::string& business_id, const std::optional<std::string>& user_id,
                      const std::string& action, const std::string& module,
                      const std::optional<std::string>& branch_id) {
  storage::AuditRow row;
  row.id = domain::new_id();
  row.business_id = business_id;
  row.action = action;
  row.module = module;
  row.ip_address = req.ip();
  row.created_at = domain::now_iso();
  if (user_id) {
    // Name and address are kept as they were, so the log still reads well after the user is gone.
    if (auto user = storage::find_user(req.db, business_id, *user_id)) {
      row.user_id = user->id;
      row.user_name = user->name;
      row.user_email = user->email;
    }
  }
  if (branch_id) {
    // The branch id is kept even when no branch matches it; only the name is then left empty.
    row.branch_id = branch_id;
    if (auto branch = storage::find_branch(req.db, business_id, *branch_id)) row.branch_name = branch->branch_name;
  }
  storage::insert_audit(req.db, row);
}

void record_audit(Request& req, const std::string& action, const std::string& module,
                  const std::optional<std::string>& branch_id) {
  const auto& ctx = req.auth();
  // A branch named by the caller wins; otherwise the session's own branch is recorded.
  record_audit_for(req, ctx.business_id, ctx.user_id, action, module, branch_id ? branch_id : ctx.branch_id);
}

}  // namespace kudiro::http
