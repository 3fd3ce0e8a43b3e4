#include "storage/remembered_search.hpp"
#include "storage/recent_searches.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace kudiro::storage {
namespace {

struct Match {
  std::int64_t rowid;
  std::array<std::uint32_t, 2> keys;  // places in Matches::names
};

struct Matches {
  std::mutex mutex;                   // held while the list is read or read again
  std::optional<std::int64_t> version;  // of the list when it was read; none before the first read
  std::vector<Match> found;
  std::vector<std::string> names;     // the distinct keys (a handful: categories, branches, statuses)
  std::uint64_t last_used = 0;
};

// A few dozen recent searches; the oldest is forgotten first. A match costs 16 bytes, so even a
// term found in every one of 100,000 rows costs under 2 MB.
RecentSearches<Matches>& remembered() {
  static RecentSearches<Matches> searches;
  return searches;
}

std::string folded(const std::string& term) {
  std::string out;
  out.reserve(term.size());
  for (char c : term) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

std::int64_t list_version(Database& db, const std::string& business_id, const std::string& list) {
  auto q = db.prepare("SELECT version FROM list_versions WHERE business_id = ?1 AND list = ?2");
  q.args(business_id, list);
  return q.step() ? q.i64(0) : 0;
}

void read_again(Matches& m, const ReadSearchMatches& read) {
  m.found.clear();
  m.names.clear();
  std::map<std::string, std::uint32_t> places;
  auto place_of = [&](const std::string& name) {
    auto [it, added] = places.emplace(name, static_cast<std::uint32_t>(m.names.size()));
    if (added) m.names.push_back(name);
    return it->second;
  };
  read([&](SearchMatch s) { m.found.push_back({s.rowid, {place_of(s.keys[0]), place_of(s.keys[1])}}); });
}

}  // namespace

SearchMatchPage remembered_search_page(Database& db, const std::string& list, const std::string& business_id,
                                       const std::string& term, const std::array<std::string, 2>& filters,
                                       std::int64_t limit, std::int64_t offset, const ReadSearchMatches& read) {
  auto matches = remembered().get(list + '\n' + business_id + '\n' + folded(term));
  std::lock_guard lock(matches->mutex);
  // The number is read before the rows: a write committed in between leaves rows newer than
  // the number, and the next search reads them again; never the other way round.
  const auto version = list_version(db, business_id, list);
  if (matches->version != version) {
    read_again(*matches, read);
    matches->version = version;
  }

  // A filter naming a key no match has lets nothing through.
  constexpr std::uint32_t kAny = UINT32_MAX, kNone = UINT32_MAX - 1;
  std::array<std::uint32_t, 2> wanted{kAny, kAny};
  for (std::size_t k = 0; k < 2; ++k) {
    if (filters[k].empty()) continue;
    auto at = std::find(matches->names.begin(), matches->names.end(), filters[k]);
    wanted[k] = at == matches->names.end() ? kNone : static_cast<std::uint32_t>(at - matches->names.begin());
  }
  SearchMatchPage page;
  if (wanted[0] == kNone || wanted[1] == kNone) return page;
  for (const auto& m : matches->found) {
    if ((wanted[0] != kAny && m.keys[0] != wanted[0]) || (wanted[1] != kAny && m.keys[1] != wanted[1])) continue;
    if (page.total >= offset && static_cast<std::int64_t>(page.rowids.size()) < limit) page.rowids.push_back(m.rowid);
    ++page.total;
  }
  return page;
}

}  // namespace kudiro::storage
