#include "storage/list_copy.hpp"

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "storage/read_snapshot.hpp"
#include "storage/recent_searches.hpp"
#include "storage/search_terms.hpp"

namespace kudiro::storage {

ListSource::ListSource(std::string list_name, std::string_view table, std::string_view columns,
                       ListRow (*read)(const Stmt&))
    : name(std::move(list_name)),
      select_all("SELECT " + std::string(columns) + " FROM " + std::string(table) + " NOT INDEXED WHERE business_id = ?1"),
      select_one("SELECT " + std::string(columns) + " FROM " + std::string(table) + " WHERE rowid = ?1 AND business_id = ?2"),
      read_row(read) {}

void ListRow::order_by(std::string_view text) {
  // The end mark sorts below every character, so a text that is a prefix of another sorts first,
  // as the binary collation has it, whatever parts follow.
  order.append(text);
  order += '\0';
}

void ListRow::order_by(std::int64_t number) {
  // Big-endian with the sign bit turned over: bytewise order is numeric order.
  const auto bits = static_cast<std::uint64_t>(number) ^ (std::uint64_t{1} << 63);
  for (int shift = 56; shift >= 0; shift -= 8) order += static_cast<char>((bits >> shift) & 0xFF);
}

void ListRow::add_text(std::string_view text) {
  append_ascii_lowered(texts, text.substr(0, text.find('\0')));
  texts += '\0';
}

namespace {

struct Row {
  std::int64_t rowid;
  std::string order;
  std::string texts;
  std::array<std::uint32_t, 2> keys;  // places in the copy's names
};

bool older(const Row& a, const Row& b) { return a.order < b.order; }

struct Match {
  std::int64_t rowid;
  std::array<std::uint32_t, 2> keys;
};

// A term's matches in one state of the copy, newest first; 16 bytes a match.
struct TermMatches {
  std::optional<std::vector<Match>> found;
  std::uint64_t last_used = 0;
};

std::int64_t list_version(Database& db, const std::string& business_id, const std::string& list) {
  auto q = db.prepare("SELECT version FROM list_versions WHERE business_id = ?1 AND list = ?2");
  q.args(business_id, list);
  return q.step() ? q.i64(0) : 0;
}

// Whether one of the texts (each ended by '\0') holds the term: a term without '\0' found in
// them lies inside one text.
bool holds(const std::string& texts, const std::string& term) {
  return term.find('\0') == std::string::npos && texts.find(term) != std::string::npos;
}

// Up to this many rows written since the copy's number are each looked for on their own; more
// take one pass over the copy.
constexpr std::size_t kFewRows = 16;

class ListCopy {
 public:
  std::mutex mutex;  // held while the copy is read, brought up to date or searched
  std::uint64_t last_used = 0;

  // Brings the copy to the list as the caller's view shows it.
  void catch_up(Database& db, const ListSource& list, const std::string& business_id) {
    const auto version = list_version(db, business_id, list.name);
    if (version_ == version) return;
    if (!version_ || *version_ > version || !replay(db, list, business_id, *version_, version))
      read_whole(db, list, business_id);
    version_ = version;
    terms_ = std::make_unique<RecentSearches<TermMatches>>();
  }

  SearchMatchPage page(const std::string& folded_term, const std::array<std::string, 2>& filters, std::int64_t limit,
                       std::int64_t offset) {
    // A filter naming a key no row has lets nothing through.
    constexpr std::uint32_t kAny = UINT32_MAX;
    std::array<std::uint32_t, 2> wanted{kAny, kAny};
    SearchMatchPage page;
    for (std::size_t k = 0; k < 2; ++k) {
      if (filters[k].empty()) continue;
      auto at = numbers_.find(filters[k]);
      if (at == numbers_.end()) return page;
      wanted[k] = at->second;
    }
    const auto term = matches(folded_term);
    for (const auto& m : *term->found) {
      if ((wanted[0] != kAny && m.keys[0] != wanted[0]) || (wanted[1] != kAny && m.keys[1] != wanted[1])) continue;
      if (page.total >= offset && static_cast<std::int64_t>(page.rowids.size()) < limit) page.rowids.push_back(m.rowid);
      ++page.total;
    }
    return page;
  }

 private:
  std::shared_ptr<TermMatches> matches(const std::string& folded_term) {
    auto remembered = terms_->get(folded_term);
    if (!remembered->found) {
      std::vector<Match> found;
      for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
        if (holds(it->texts, folded_term)) found.push_back({it->rowid, it->keys});
      remembered->found = std::move(found);
    }
    return remembered;
  }

  // Reads again the rows logged since `from`; false when the log no longer reaches back that far.
  bool replay(Database& db, const ListSource& list, const std::string& business_id, std::int64_t from,
              std::int64_t to) {
    std::vector<std::int64_t> touched;
    auto q = db.prepare(
        "SELECT row_number FROM list_changes WHERE business_id = ?1 AND list = ?2 AND version > ?3 AND version <= ?4");
    q.args(business_id, list.name, from, to);
    while (q.step()) touched.push_back(q.i64(0));
    if (static_cast<std::int64_t>(touched.size()) != to - from) return false;
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    if (touched.size() <= kFewRows) {
      // Rows written lately are mostly the newest: looked for from the end.
      for (auto rowid : touched) {
        auto at = std::find_if(rows_.rbegin(), rows_.rend(), [&](const Row& r) { return r.rowid == rowid; });
        if (at != rows_.rend()) rows_.erase(std::next(at).base());
      }
    } else {
      rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                                 [&](const Row& r) { return std::binary_search(touched.begin(), touched.end(), r.rowid); }),
                  rows_.end());
    }
    auto row = db.prepare(list.select_one);
    for (auto rowid : touched) {
      row.args(rowid, business_id);
      if (!row.step()) continue;  // deleted, or another business's
      Row placed = copied(list.read_row(row));
      rows_.insert(std::upper_bound(rows_.begin(), rows_.end(), placed, older), std::move(placed));
    }
    return true;
  }

  void read_whole(Database& db, const ListSource& list, const std::string& business_id) {
    rows_.clear();
    auto q = db.prepare(list.select_all);
    q.args(business_id);
    while (q.step()) rows_.push_back(copied(list.read_row(q)));
    if (!std::is_sorted(rows_.begin(), rows_.end(), older)) std::sort(rows_.begin(), rows_.end(), older);
  }

  Row copied(ListRow row) {
    return Row{row.rowid, std::move(row.order), std::move(row.texts), {number_of(row.keys[0]), number_of(row.keys[1])}};
  }

  // Names only ever gain numbers, so a number stays valid for the copy's life.
  std::uint32_t number_of(const std::string& name) {
    if (auto at = numbers_.find(name); at != numbers_.end()) return at->second;
    return numbers_.emplace(name, static_cast<std::uint32_t>(numbers_.size())).first->second;
  }

  std::optional<std::int64_t> version_;  // of the list the rows show; none before the first read
  std::vector<Row> rows_;                // oldest first, so the day's new rows go at the end
  std::unordered_map<std::string, std::uint32_t> numbers_;  // the keys' names (a handful)
  std::unique_ptr<RecentSearches<TermMatches>> terms_ = std::make_unique<RecentSearches<TermMatches>>();
};

// A copy per database file, list and business; the least recently searched goes first. A copy
// holds about 150 bytes a row: 100,000 expenses take some 15 MB.
RecentSearches<ListCopy, 8>& copies() {
  static RecentSearches<ListCopy, 8> kept;
  return kept;
}

std::shared_ptr<ListCopy> copy_of(Database& db, const ListSource& list, const std::string& business_id) {
  return copies().get(db.location() + '\n' + list.name + '\n' + business_id);
}

}  // namespace

SearchMatchPage search_list_copy(Database& db, const ListSource& list, const std::string& business_id,
                                 const std::string& term, const std::array<std::string, 2>& filters,
                                 std::int64_t limit, std::int64_t offset) {
  const auto folded = ascii_lowered(term);
  // A write transaction sees its own rows before anyone else may: a copy kept for every
  // request must never hold them (they may yet be rolled back).
  if (db.writing()) {
    ListCopy own;
    own.catch_up(db, list, business_id);
    return own.page(folded, filters, limit, offset);
  }
  auto copy = copy_of(db, list, business_id);
  std::lock_guard lock(copy->mutex);
  copy->catch_up(db, list, business_id);
  return copy->page(folded, filters, limit, offset);
}

void prepare_list_copies(Database& db, const ListSource& list) {
  std::vector<std::string> businesses;
  {
    auto q = db.prepare("SELECT business_id FROM list_versions WHERE list = ?1");
    q.args(list.name);
    while (q.step()) businesses.push_back(q.text(0));
  }
  for (const auto& business_id : businesses) {
    auto copy = copy_of(db, list, business_id);
    std::lock_guard lock(copy->mutex);
    ReadSnapshot snapshot(db);
    copy->catch_up(db, list, business_id);
  }
}

}  // namespace kudiro::storage
