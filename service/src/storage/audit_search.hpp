#pragma once
// The entry numbers of a business's audit entries whose action contains a term, remembered
// per business and term. The log only grows, so a remembered list is brought up to date by
// reading the entries written since, and its length is the exact total of the search.
#include <cstdint>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

// `business_seq` numbers of the matching entries among the business's entries up to
// `last_number`, from the last one: `offset` skipped, at most `limit` returned; `total`
// receives the number of all matches.
std::vector<std::int64_t> audit_search_page(Database& db, const std::string& business_id, const std::string& term,
                                            std::int64_t last_number, std::int64_t limit, std::int64_t offset,
                                            std::int64_t& total);

// After a business's entries are numbered anew, its remembered matches name other entries.
void forget_audit_searches(const std::string& business_id);

}  // namespace kudiro::storage
