// A tailoring house's designs are the entries of its catalog: one store, read here
// with the designs page's key or the catalog's own reading key.
#include <algorithm>

#include "http/validation.hpp"
#include "routes/catalog_json.hpp"
#include "routes/fashion_routes.hpp"
#include "routes/inventory_access.hpp"
#include "storage/catalog_store.hpp"

namespace kudiro::routes {

using namespace http;

void register_fashion_designs_routes(Router& r) {
  r.get("/fashion/designs", Access::Signed, [](Request& req) {
    require_any_permission(req.auth(), {"manage_fashion_designs", "view_catalog"});
    QueryFields q(req);
    auto paging = read_list_paging(q);
    q.check();
    auto entries = storage::list_catalog_items(req.db, req.auth().business_id);
    auto total = static_cast<std::int64_t>(entries.size());
    std::size_t from = paging.paged ? std::min(entries.size(), static_cast<std::size_t>(paging.page.offset())) : 0;
    std::size_t to = paging.paged ? std::min(entries.size(), from + static_cast<std::size_t>(paging.page.limit))
                                  : entries.size();
    nlohmann::json rows = nlohmann::json::array();
    for (std::size_t i = from; i < to; ++i) rows.push_back(catalog_json(entries[i]));
    return Reply::ok(list_answer(std::move(rows), total, paging));
  });
}

}  // namespace kudiro::routes
