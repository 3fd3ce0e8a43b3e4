#pragma once
// Ordering a search's matches without reading their rows: a remembered copy of a business's
// items in list order (name, then id) with the branch and category each is in, kept for as long
// as the business's item generation stands still.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

// The row numbers among `matches` (row numbers from the search index, of any business) that
// are items of the business in the given branch and category (when given), in list order.
// `generation` is the business's item generation read before the matches were.
std::vector<std::int64_t> order_search_matches(Database& db, const std::string& business_id, std::int64_t generation,
                                               const std::vector<std::int64_t>& matches,
                                               const std::optional<std::string>& branch_id,
                                               const std::optional<std::string>& category_id);

}  // namespace kudiro::storage
