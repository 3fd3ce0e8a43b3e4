// Tailoring houses: their till, orders board, stock, clients and measurements.
#include "routes/fashion_routes.hpp"

#include <algorithm>

namespace kudiro::routes {

ListPaging read_list_paging(http::QueryFields& q) {
  ListPaging paging;
  // Either page or limit in the query turns paging on; read_paging still supplies the values for
  // the one left out.
  paging.paged = q.text("page").has_value() || q.text("limit").has_value();
  paging.page = http::read_paging(q);
  return paging;
}

nlohmann::json list_answer(nlohmann::json rows, std::int64_t total, const ListPaging& paging) {
  if (paging.paged) return http::paged(std::move(rows), total, paging.page);
  // Unpaged answers are one page holding every row. The limit is at least 1, so a total of 0 gives
  // the page {1, 1}.
  http::PageRequest whole{1, std::max<std::int64_t>(total, 1)};
  return http::paged(std::move(rows), total, whole);
}

void register_fashion_routes(http::Router& r) {
  register_fashion_inventory_routes(r);
  register_fashion_sales_routes(r);
  register_fashion_orders_routes(r);
  register_fashion_clients_routes(r);
  register_fashion_insights_routes(r);
  register_fashion_designs_routes(r);
}

}  // namespace kudiro::routes
