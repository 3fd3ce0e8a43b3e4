#pragma once
// Searching and ordering a business's items without reading their rows: a remembered copy of
// the items in list order (name, then id) with the branch and category each is in and the texts
// a search looks at, kept for as long as the business's item generation stands still.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

// Which of the business's items a search keeps, beside the term: branch and category, when given.
struct SearchNarrowing {
  const std::optional<std::string>& branch_id;
  const std::optional<std::string>& category_id;
};

// The row numbers among `matches` (row numbers from the search index, of any business) that
// are items of the business and pass the narrowing, in list order. `generation` is the
// business's item generation read before the matches were.
std::vector<std::int64_t> order_search_matches(Database& db, const std::string& business_id, std::int64_t generation,
                                               const std::vector<std::int64_t>& matches, SearchNarrowing narrowing);

// The row numbers, in list order, of the business's items whose name, barcode or batch number
// contains `term` (ASCII letters in any case, as SQL's LIKE compares them) and that pass the
// narrowing: for terms too short for the search index, which would otherwise read every item.
std::vector<std::int64_t> find_containing(Database& db, const std::string& business_id, std::int64_t generation,
                                          const std::string& term, SearchNarrowing narrowing);

// Reads the copies of the businesses that have items, so that the first searches after the
// service starts do not wait for them.
void prepare_item_searches(Database& db);

}  // namespace kudiro::storage
