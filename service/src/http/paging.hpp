#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>

#include "http/validation.hpp"

namespace kudiro::http {

struct PageRequest {
  std::int64_t page = 1;
  std::int64_t limit = 20;
  std::int64_t offset() const { return (page - 1) * limit; }
};

// `page` from 1, `limit` from 1 to `max_limit` (default 20); problems go to the query's list.
PageRequest read_paging(QueryFields& query, std::int64_t default_limit = 20, std::int64_t max_limit = 100);

// {data, meta: {total, page, lastPage, limit}}; lastPage is at least 1.
nlohmann::json paged(nlohmann::json data, std::int64_t total, const PageRequest& page);

}  // namespace kudiro::http
