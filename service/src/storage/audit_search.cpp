#include "storage/audit_search.hpp"
#include "storage/recent_searches.hpp"

#include <memory>
#include <mutex>

#include "storage/like_pattern.hpp"
#include "storage/search_terms.hpp"

namespace kudiro::storage {
namespace {

struct Matches {
  std::mutex mutex;                  // held while the list is read or brought up to date
  std::int64_t read_up_to = 0;       // the business's entries up to this number have been looked at
  std::vector<std::int64_t> numbers; // business_seq of each match, ascending
  std::uint64_t last_used = 0;
};

// A few dozen recent searches; the oldest is forgotten first. A list holds one number per
// match, so even a word found in a million entries costs 8 MB.
RecentSearches<Matches>& remembered() {
  static RecentSearches<Matches> searches;
  return searches;
}

// The key of a term: as the search compares it, letters without case.
std::string folded(const std::string& term) {
  std::string out;
  out.reserve(term.size());
  for (char c : term) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

constexpr std::int64_t kEntriesPerBusiness = std::int64_t{1} << 32;  // see audit_words

// Appends the business's matches among its entries numbered (after, up_to], in order.
void read_matches(Database& db, const std::string& business_id, const std::string& term, std::int64_t after,
                  std::int64_t up_to, std::vector<std::int64_t>& numbers) {
  if (use_search_index(term)) {
    auto key = db.prepare("SELECT number FROM audit_businesses WHERE business_id = ?1");
    key.args(business_id);
    if (!key.step()) return;  // the business has never written an entry
    const std::int64_t base = key.i64(0) * kEntriesPerBusiness;
    auto q = db.prepare("SELECT rowid FROM audit_words WHERE audit_words MATCH ?1 AND rowid > ?2 AND rowid <= ?3");
    q.args(fts_phrase(term), base + after, base + up_to);
    while (q.step()) numbers.push_back(q.i64(0) - base);
    return;
  }
  auto q = db.prepare(
      "SELECT business_seq FROM audit_logs WHERE business_id = ?1 AND business_seq > ?2 AND business_seq <= ?3"
      " AND action LIKE ?4 ESCAPE '\\' ORDER BY business_seq");
  q.args(business_id, after, up_to, contains_pattern(term));
  while (q.step()) numbers.push_back(q.i64(0));
}

}  // namespace

std::vector<std::int64_t> audit_search_page(Database& db, const std::string& business_id, const std::string& term,
                                            std::int64_t last_number, std::int64_t limit, std::int64_t offset,
                                            std::int64_t& total) {
  auto matches = remembered().get(business_id + '\n' + folded(term));
  std::lock_guard lock(matches->mutex);
  // Entries up to the last number seen now are all committed: one still being written gets a
  // larger number, and is read on a later search.
  if (last_number > matches->read_up_to) {
    read_matches(db, business_id, term, matches->read_up_to, last_number, matches->numbers);
    matches->read_up_to = last_number;
  }
  const auto& numbers = matches->numbers;
  total = static_cast<std::int64_t>(numbers.size());
  std::vector<std::int64_t> page;
  for (std::int64_t i = total - 1 - offset; i >= 0 && static_cast<std::int64_t>(page.size()) < limit; --i)
    page.push_back(numbers[static_cast<std::size_t>(i)]);
  return page;
}

void forget_audit_searches(const std::string& business_id) { remembered().forget_starting_with(business_id + '\n'); }

}  // namespace kudiro::storage
