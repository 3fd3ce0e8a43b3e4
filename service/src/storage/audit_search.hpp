#pragma once
// The entry numbers of a business's audit entries whose action contains a term. The first
// pages of a search are read from the index, newest first, with the total from the kept counts
// of the business's action shapes (see audit_shapes) when the term allows. Deeper pages, and
// terms the shapes cannot count, use a list of all the matches remembered per business and
// term: the log only grows, so a remembered list is brought up to date by reading the entries
// written since, and its length is the exact total of the search.
#include <cstdint>
#include <string>
#include <vector>

#include "storage/database.hpp"

namespace kudiro::storage {

// `business_seq` numbers of the matching entries among the business's entries up to
// `last_number`, from the last one: `offset` skipped, at most `limit` returned; `total`
// receives the number of all matches. Every read the caller made for `last_number` must be in
// the same snapshot (ReadSnapshot) as this.
std::vector<std::int64_t> audit_search_page(Database& db, const std::string& business_id, const std::string& term,
                                            std::int64_t last_number, std::int64_t limit, std::int64_t offset,
                                            std::int64_t& total);

// After a business's entries are numbered anew, its remembered matches name other entries.
void forget_audit_searches(const std::string& business_id);

}  // namespace kudiro::storage
