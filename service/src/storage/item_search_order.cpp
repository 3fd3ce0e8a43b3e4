#include "storage/item_search_order.hpp"

#include <algorithm>
#include <memory>
#include <functional>
#include <mutex>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace kudiro::storage {
namespace {

// Branches and categories are numbered within one copy; 0 stands for none. Texts sit end to end
// in one buffer with ASCII letters lowered, which is how LIKE matches them: one allocation for
// the whole list, since the copy is read again after every change to the list.
struct Placing {
  std::int64_t seq;
  std::uint32_t branch;
  std::uint32_t category;
  std::uint32_t texts[4];  // offsets of name, barcode, batch number and their end in `texts`
};

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Numbers = std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>>;

struct ListOrder {
  std::int64_t generation = 0;
  std::vector<Placing> in_order;
  std::string texts;
  std::unordered_map<std::int64_t, std::uint32_t> rank_of_seq;
  Numbers branches, categories;

  std::string_view text(const Placing& p, int field) const {
    return std::string_view(texts).substr(p.texts[field], p.texts[field + 1] - p.texts[field]);
  }
};

std::uint32_t number_of(Numbers& numbers, bool is_null, std::string_view id) {
  if (is_null) return 0;
  if (auto it = numbers.find(id); it != numbers.end()) return it->second;
  auto number = static_cast<std::uint32_t>(numbers.size() + 1);
  numbers.emplace(std::string(id), number);
  return number;
}

void append_lowered(std::string& out, std::string_view text) {
  for (char c : text) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reads the business's items along the name index, which carries everything the copy holds.
std::shared_ptr<const ListOrder> read_list_order(Database& db, const std::string& business_id,
                                                 std::int64_t generation, std::size_t expected) {
  auto order = std::make_shared<ListOrder>();
  order->generation = generation;
  order->in_order.reserve(expected);
  order->rank_of_seq.reserve(expected);
  order->texts.reserve(expected * 40);
  auto q = db.prepare(
      "SELECT seq, branch_id, category_id, name, barcode, batch_number FROM inventory_items"
      " INDEXED BY inventory_items_by_name WHERE business_id = ?1 ORDER BY name COLLATE NOCASE, id");
  q.args(business_id);
  while (q.step()) {
    Placing p{q.i64(0), number_of(order->branches, q.is_null(1), q.text_view(1)),
              number_of(order->categories, q.is_null(2), q.text_view(2)), {}};
    for (int field = 0; field < 3; ++field) {
      p.texts[field] = static_cast<std::uint32_t>(order->texts.size());
      append_lowered(order->texts, q.text_view(3 + field));
    }
    p.texts[3] = static_cast<std::uint32_t>(order->texts.size());
    order->rank_of_seq.emplace(p.seq, static_cast<std::uint32_t>(order->in_order.size()));
    order->in_order.push_back(p);
  }
  return order;
}

class ListOrders {
 public:
  std::shared_ptr<const ListOrder> get(Database& db, const std::string& business_id, std::int64_t generation) {
    std::string key = db.location() + '\n' + business_id;
    {
      std::lock_guard lock(mutex_);
      auto it = orders_.find(key);
      if (it != orders_.end() && it->second->generation == generation) return it->second;
    }
    // One copy is read at a time: searches arriving meanwhile wait for it rather than each
    // reading the whole list again.
    std::lock_guard reading(reading_);
    {
      std::lock_guard lock(mutex_);
      auto it = orders_.find(key);
      if (it != orders_.end() && it->second->generation == generation) return it->second;
    }
    std::size_t expected = 0;
    {
      std::lock_guard lock(mutex_);
      if (auto it = orders_.find(key); it != orders_.end()) expected = it->second->in_order.size() + 64;
    }
    auto fresh = read_list_order(db, business_id, generation, expected);
    std::lock_guard lock(mutex_);
    if (orders_.size() >= kMaxBusinesses && !orders_.count(key)) orders_.clear();
    orders_[key] = fresh;
    return fresh;
  }

 private:
  static constexpr std::size_t kMaxBusinesses = 16;
  std::mutex mutex_;    // guards orders_
  std::mutex reading_;  // held while a copy is read
  std::unordered_map<std::string, std::shared_ptr<const ListOrder>> orders_;
};

ListOrders& list_orders() {
  static ListOrders orders;
  return orders;
}

// The numbers the narrowing asks for in this copy (0 where it asks nothing); none when the copy
// has no item in a branch or category it names.
struct Wanted {
  std::uint32_t branch = 0, category = 0;
  bool passes(const Placing& p) const {
    return (branch == 0 || p.branch == branch) && (category == 0 || p.category == category);
  }
};

std::optional<Wanted> wanted(const ListOrder& order, SearchNarrowing n) {
  Wanted w;
  for (auto [id, numbers, number] : {std::tuple{&n.branch_id, &order.branches, &w.branch},
                                     std::tuple{&n.category_id, &order.categories, &w.category}}) {
    if (!*id) continue;
    auto it = numbers->find(**id);
    if (it == numbers->end()) return std::nullopt;
    *number = it->second;
  }
  return w;
}

}  // namespace

std::vector<std::int64_t> order_search_matches(Database& db, const std::string& business_id, std::int64_t generation,
                                               const std::vector<std::int64_t>& matches, SearchNarrowing narrowing) {
  auto order = list_orders().get(db, business_id, generation);
  auto want = wanted(*order, narrowing);
  if (!want) return {};
  std::vector<std::uint32_t> ranks;
  ranks.reserve(matches.size());
  for (std::int64_t seq : matches) {
    auto it = order->rank_of_seq.find(seq);
    if (it == order->rank_of_seq.end()) continue;  // another business's item, or one newer than the copy
    if (want->passes(order->in_order[it->second])) ranks.push_back(it->second);
  }
  std::sort(ranks.begin(), ranks.end());
  std::vector<std::int64_t> seqs;
  seqs.reserve(ranks.size());
  for (std::uint32_t rank : ranks) seqs.push_back(order->in_order[rank].seq);
  return seqs;
}

std::vector<std::int64_t> find_containing(Database& db, const std::string& business_id, std::int64_t generation,
                                          const std::string& term, SearchNarrowing narrowing) {
  auto order = list_orders().get(db, business_id, generation);
  auto want = wanted(*order, narrowing);
  if (!want) return {};
  std::string needle;
  append_lowered(needle, term);
  std::vector<std::int64_t> seqs;
  for (const Placing& p : order->in_order) {
    if (!want->passes(p)) continue;
    for (int field = 0; field < 3; ++field) {
      if (order->text(p, field).find(needle) != std::string_view::npos) {
        seqs.push_back(p.seq);
        break;
      }
    }
  }
  return seqs;
}

void prepare_item_searches(Database& db) {
  std::vector<std::pair<std::string, std::int64_t>> businesses;
  {
    auto q = db.prepare("SELECT business_id, generation FROM inventory_generations");
    while (q.step()) businesses.emplace_back(q.text(0), q.i64(1));
  }
  for (const auto& [business_id, generation] : businesses) list_orders().get(db, business_id, generation);
}

}  // namespace kudiro::storage
