#include "storage/audit_search.hpp"
#include "storage/recent_searches.hpp"

#include <memory>
#include <mutex>
#include <optional>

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

constexpr std::int64_t kEntriesPerBusiness = std::int64_t{1} << 32;  // see audit_words

// Where the business's entries start in audit_words; none before its first entry.
std::optional<std::int64_t> index_base(Database& db, const std::string& business_id) {
  auto key = db.prepare("SELECT number FROM audit_businesses WHERE business_id = ?1");
  key.args(business_id);
  if (!key.step()) return std::nullopt;
  return key.i64(0) * kEntriesPerBusiness;
}

// Appends the business's matches among its entries numbered (after, up_to], in order.
void read_matches(Database& db, const std::string& business_id, const std::string& term, std::int64_t after,
                  std::int64_t up_to, std::vector<std::int64_t>& numbers) {
  if (use_search_index(term)) {
    const auto base = index_base(db, business_id);
    if (!base) return;
    auto q = db.prepare("SELECT rowid FROM audit_words WHERE audit_words MATCH ?1 AND rowid > ?2 AND rowid <= ?3");
    q.args(fts_phrase(term), *base + after, *base + up_to);
    while (q.step()) numbers.push_back(q.i64(0) - *base);
    return;
  }
  auto q = db.prepare(
      "SELECT business_seq FROM audit_logs WHERE business_id = ?1 AND business_seq > ?2 AND business_seq <= ?3"
      " AND action LIKE ?4 ESCAPE '\\' ORDER BY business_seq");
  q.args(business_id, after, up_to, contains_pattern(term));
  while (q.step()) numbers.push_back(q.i64(0));
}

// A term the shapes answer for exactly: one the index takes, with no digit and no '#' (the
// shapes write every digit as '#').
bool counted_by_shapes(const std::string& term) {
  return use_search_index(term) && term.find_first_of("0123456789#") == std::string::npos;
}

// The number of the business's entries whose action holds the term, from the kept counts of
// its action shapes: as many reads as shapes match, however many entries do.
std::int64_t total_from_shapes(Database& db, const std::string& business_id, const std::string& term) {
  auto q = db.prepare(
      "SELECT COALESCE(SUM(s.entries), 0) FROM audit_shape_words CROSS JOIN audit_shapes s"
      " WHERE audit_shape_words MATCH ?1 AND s.id = audit_shape_words.rowid AND s.business_id = ?2");
  q.args(fts_phrase(term), business_id);
  return q.step() ? q.i64(0) : 0;
}

// A page near the newest end read straight from the index, newest first: the cost follows the
// page, not the number of matches.
std::vector<std::int64_t> newest_matches(Database& db, const std::string& business_id, const std::string& term,
                                         std::int64_t last_number, std::int64_t limit, std::int64_t offset) {
  std::vector<std::int64_t> numbers;
  const auto base = index_base(db, business_id);
  if (!base) return numbers;
  auto q = db.prepare(
      "SELECT rowid FROM audit_words WHERE audit_words MATCH ?1 AND rowid > ?2 AND rowid <= ?3"
      " ORDER BY rowid DESC LIMIT ?4 OFFSET ?5");
  q.args(fts_phrase(term), *base, *base + last_number, limit, offset);
  while (q.step()) numbers.push_back(q.i64(0) - *base);
  return numbers;
}

// Pages up to this deep are read from the index each time; deeper ones from a remembered list.
constexpr std::int64_t kNearTheNewest = 1000;

}  // namespace

std::vector<std::int64_t> audit_search_page(Database& db, const std::string& business_id, const std::string& term,
                                            std::int64_t last_number, std::int64_t limit, std::int64_t offset,
                                            std::int64_t& total) {
  auto matches = remembered().get(business_id + '\n' + ascii_lowered(term));
  std::lock_guard lock(matches->mutex);
  // The first pages of a search never read all its matches: a word in half of a long log has
  // hundreds of thousands. The caller reads the last number, the shapes and the page in one
  // snapshot, so the total counts exactly the entries the pages can show.
  if (matches->read_up_to == 0 && offset + limit <= kNearTheNewest && counted_by_shapes(term)) {
    total = total_from_shapes(db, business_id, term);
    return newest_matches(db, business_id, term, last_number, limit, offset);
  }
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
