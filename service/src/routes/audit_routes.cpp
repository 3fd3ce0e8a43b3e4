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
    auto found = storage::audit_page(req.db, req.auth().business_id, action, page.limit, page.offset());
    nlohmann::json list = nlohmann::json::array();
    for (const auto& a : found.rows) list.push_back(audit_json(a));
    return Reply::ok(paged(std::move(list), found.total, page));
  });
}

}  // namespace kudiro::routes
