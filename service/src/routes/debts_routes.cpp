// The debts list: receivables opened by part-paid and credit sales, found by
// the client through their sale, type, status or party.
#include "domain/ids.hpp"
#include "http/api_error.hpp"
#include "http/paging.hpp"
#include "http/router.hpp"
#include "http/validation.hpp"
#include "routes/sales_json.hpp"
#include "storage/debts_store.hpp"

namespace kudiro::routes {

using namespace http;

void register_debts_routes(Router& r) {
  r.get("/debts", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "view_debtors");
    QueryFields q(req);
    auto page = read_paging(q);
    storage::DebtQuery query;
    query.type = q.text("type").value_or("");
    query.status = q.text("status").value_or("");
    query.search = q.text("search").value_or("");
    query.sale_id = q.text("saleId").value_or("");
    if (!query.type.empty() && query.type != "RECEIVABLE" && query.type != "PAYABLE")
      q.problems().push_back("type must be one of RECEIVABLE, PAYABLE");
    if (!query.status.empty() && query.status != "UNPAID" && query.status != "PARTIALLY_PAID" && query.status != "PAID")
      q.problems().push_back("status must be one of UNPAID, PARTIALLY_PAID, PAID");
    q.check();
    query.page = static_cast<int>(page.page);
    query.limit = static_cast<int>(page.limit);
    auto found = storage::list_debts(req.db, req.auth().business_id, query);
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& d : found.rows) rows.push_back(debt_json(d));
    return Reply::ok(paged(rows, found.total, page));
  });

  r.get("/debts/:id", Access::Signed, [](Request& req) {
    require_permission(req.auth(), "view_debtors");
    const auto& id = req.param("id");
    auto debt = domain::is_id(id) ? storage::find_debt(req.db, req.auth().business_id, id) : std::nullopt;
    if (!debt) throw ApiError::not_found("Debt not found.");
    return Reply::ok(debt_json(*debt));
  });
}

}  // namespace kudiro::routes
