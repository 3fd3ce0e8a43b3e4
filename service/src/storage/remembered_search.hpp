#pragma once
// The rows of one list of a business that match a search term, in list order, remembered per
// business, list and term while the list is unchanged. Every write to the list moves its
// number in list_versions (triggers, in the writer's transaction), so a remembered search under
// an older number is read again. Each match carries two keys the list also filters by (an
// expense's category and branch, a debt's type and status), so one remembered search answers
// every combination of those filters, with an exact total, without reading the table.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

struct SearchMatch {
  std::int64_t rowid = 0;
  std::array<std::string, 2> keys;
};

// Calls `found` for each matching row, in list order.
using ReadSearchMatches = std::function<void(const std::function<void(SearchMatch)>& found)>;

struct SearchMatchPage {
  std::vector<std::int64_t> rowids;  // at most `limit`, in list order
  std::int64_t total = 0;            // every match that passes the filters
};

// `list` names the list in list_versions ("expenses", "debts"); `term` is compared without
// case for ASCII letters, as the lists' LIKE does. An empty filter lets every key through.
SearchMatchPage remembered_search_page(Database& db, const std::string& list, const std::string& business_id,
                                       const std::string& term, const std::array<std::string, 2>& filters,
                                       std::int64_t limit, std::int64_t offset, const ReadSearchMatches& read);

}  // namespace kudiro::storage
