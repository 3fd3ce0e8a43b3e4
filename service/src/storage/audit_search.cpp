#include "storage/audit_search.hpp"
#include "storage/recent_searches.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "storage/like_pattern.hpp"
#include "storage/search_terms.hpp"

namespace kudiro::storage {
namespace {

struct Matches {
  std::mutex mutex;                  // held while the list is read or brought up to date
  std::int64_t read_up_to = 0;       // entries up to this row number have been looked at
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

std::int64_t newest_row(Database& db) {
  auto q = db.prepare("SELECT COALESCE(MAX(seq), 0) FROM audit_logs");
  q.step();
  return q.i64(0);
}

// Appends the business's matches among rows (after, up_to]. Row numbers only grow and a new
// entry takes its business's next number, so what is found here comes after what was kept.
void read_matches(Database& db, const std::string& business_id, const std::string& term, std::int64_t after,
                  std::int64_t up_to, std::vector<std::int64_t>& numbers) {
  std::vector<std::int64_t> found;
  if (use_search_index(term)) {
    auto q = db.prepare(
        // CROSS JOIN keeps the index's matches as the outer loop: probing the index once per
        // entry of a large business would cost far more.
        "SELECT a.business_seq FROM audit_search CROSS JOIN audit_logs a"
        " WHERE audit_search MATCH ?1 AND audit_search.rowid > ?2 AND audit_search.rowid <= ?3"
        " AND a.seq = audit_search.rowid AND a.business_id = ?4");
    q.args(fts_phrase(term), after, up_to, business_id);
    while (q.step()) found.push_back(q.i64(0));
  } else if (after == 0) {
    // First look: the business's own entries, through its index.
    auto q = db.prepare(
        "SELECT business_seq FROM audit_logs WHERE business_id = ?1 AND seq <= ?2 AND action LIKE ?3 ESCAPE '\\'");
    q.args(business_id, up_to, contains_pattern(term));
    while (q.step()) found.push_back(q.i64(0));
  } else {
    // Later looks: only the rows written since, whoever's they are.
    auto q = db.prepare(
        "SELECT business_seq FROM audit_logs WHERE seq > ?1 AND seq <= ?2 AND +business_id = ?3"
        " AND action LIKE ?4 ESCAPE '\\'");
    q.args(after, up_to, business_id, contains_pattern(term));
    while (q.step()) found.push_back(q.i64(0));
  }
  std::sort(found.begin(), found.end());
  numbers.insert(numbers.end(), found.begin(), found.end());
}

}  // namespace

std::vector<std::int64_t> audit_search_page(Database& db, const std::string& business_id, const std::string& term,
                                            std::int64_t limit, std::int64_t offset, std::int64_t& total) {
  auto matches = remembered().get(business_id + '\n' + folded(term));
  std::lock_guard lock(matches->mutex);
  // Rows up to the newest one seen now are all committed: a row still being written gets a
  // larger number, and is read on a later search.
  auto up_to = newest_row(db);
  if (up_to > matches->read_up_to) {
    read_matches(db, business_id, term, matches->read_up_to, up_to, matches->numbers);
    matches->read_up_to = up_to;
  }
  const auto& numbers = matches->numbers;
  total = static_cast<std::int64_t>(numbers.size());
  std::vector<std::int64_t> page;
  for (std::int64_t i = total - 1 - offset; i >= 0 && static_cast<std::int64_t>(page.size()) < limit; --i)
    page.push_back(numbers[static_cast<std::size_t>(i)]);
  return page;
}

}  // namespace kudiro::storage
