#pragma once
// The tailoring workspace's endpoints under /fashion, one file per area.
#include <cstdint>

#include "http/paging.hpp"
#include "http/router.hpp"

namespace kudiro::routes {

void register_fashion_inventory_routes(http::Router& r);
void register_fashion_sales_routes(http::Router& r);
void register_fashion_orders_routes(http::Router& r);
void register_fashion_clients_routes(http::Router& r);
void register_fashion_insights_routes(http::Router& r);
void register_fashion_designs_routes(http::Router& r);

// Tailoring lists asked without `page` answer every match (a board or a client
// list cut at 20 would hide records); with `page` they answer that page.
struct ListPaging {
  bool paged = false;
  http::PageRequest page;
};
ListPaging read_list_paging(http::QueryFields& q);
nlohmann::json list_answer(nlohmann::json rows, std::int64_t total, const ListPaging& paging);

}  // namespace kudiro::routes
