/*
 * Reads page and limit from the query, and wraps one page of rows with the counts a pager needs.
 */
#include "http/paging.hpp"

namespace kudiro::http {

PageRequest read_paging(QueryFields& query, std::int64_t default_limit, std::int64_t max_limit) {
  PageRequest p;
  p.page = query.integer("page", 1, 1, 1000000);
  p.limit = query.integer("limit", default_limit, 1, max_limit);
  return p;
}

nlohmann::json paged(nlohmann::json data, std::int64_t total, const PageRequest& page) {
  // This is ceiling division. With total 45 and limit 20 it gives (45+19)/20 = 3 pages, and no
  // rows still reports one page.
  std::int64_t last = total == 0 ? 1 : (total + page.limit - 1) / page.limit;
  return {{"data", std::move(data)},
          {"meta", {{"total", total}, {"page", page.page}, {"lastPage", last}, {"limit", page.limit}}}};
}

}  // namespace kudiro::http
