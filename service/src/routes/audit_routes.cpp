// The audit log: read by the owner only, newest first, searchable by action.
#include "http/paging.hpp"
#include "http/router.hpp"
#include "routes/records_json.hpp"
#include "storage/audit_store.hpp"

namespace kudiro::routes {

using namespace http;

void register_audit_routes(Router& r) {
  r.get("/audit-logs", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    QueryFields q(req);
    auto page = read_paging(q);
    auto action = q.text("action");
    q.check();
    const auto& business = req.auth().business_id;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& a : storage::list_audit(req.db, business, action, page.limit, page.offset()))
      list.push_back(audit_json(a));
    return Reply::ok(paged(std::move(list), storage::count_audit(req.db, business, action), page));
  });
}

}  // namespace kudiro::routes
