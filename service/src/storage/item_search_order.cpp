#include "storage/item_search_order.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace kudiro::storage {
namespace {

// Branches and categories are numbered within one copy; 0 stands for none.
struct Placing {
  std::uint32_t rank;
  std::uint32_t branch;
  std::uint32_t category;
};

struct ListOrder {
  std::int64_t generation = 0;
  std::unordered_map<std::int64_t, Placing> by_seq;
  std::unordered_map<std::string, std::uint32_t> branches, categories;
};

std::uint32_t number_of(std::unordered_map<std::string, std::uint32_t>& numbers, std::optional<std::string> id) {
  if (!id) return 0;
  auto [it, added] = numbers.try_emplace(std::move(*id), static_cast<std::uint32_t>(numbers.size() + 1));
  return it->second;
}

// Reads the business's items along the name index, which carries branch and category.
std::shared_ptr<const ListOrder> read_list_order(Database& db, const std::string& business_id,
                                                 std::int64_t generation) {
  auto order = std::make_shared<ListOrder>();
  order->generation = generation;
  auto q = db.prepare(
      "SELECT seq, branch_id, category_id FROM inventory_items INDEXED BY inventory_items_by_name"
      " WHERE business_id = ?1 ORDER BY name COLLATE NOCASE, id");
  q.args(business_id);
  std::uint32_t rank = 0;
  while (q.step()) {
    Placing p{rank++, number_of(order->branches, q.opt_text(1)), number_of(order->categories, q.opt_text(2))};
    order->by_seq.emplace(q.i64(0), p);
  }
  return order;
}

class ListOrders {
 public:
  std::shared_ptr<const ListOrder> get(Database& db, const std::string& business_id, std::int64_t generation) {
    const char* file = sqlite3_db_filename(db.handle(), "main");
    std::string key = std::string(file ? file : "") + '\n' + business_id;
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
    auto fresh = read_list_order(db, business_id, generation);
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

// The number a filter value has in this copy: none when the copy has no item in it.
std::optional<std::uint32_t> wanted(const std::unordered_map<std::string, std::uint32_t>& numbers,
                                    const std::optional<std::string>& id) {
  if (!id) return 0;  // unused: no filter
  auto it = numbers.find(*id);
  if (it == numbers.end()) return std::nullopt;
  return it->second;
}

}  // namespace

std::vector<std::int64_t> order_search_matches(Database& db, const std::string& business_id, std::int64_t generation,
                                               const std::vector<std::int64_t>& matches,
                                               const std::optional<std::string>& branch_id,
                                               const std::optional<std::string>& category_id) {
  auto order = list_orders().get(db, business_id, generation);
  auto branch = wanted(order->branches, branch_id);
  auto category = wanted(order->categories, category_id);
  if (!branch || !category) return {};
  std::vector<std::pair<std::uint32_t, std::int64_t>> placed;
  placed.reserve(matches.size());
  for (std::int64_t seq : matches) {
    auto it = order->by_seq.find(seq);
    if (it == order->by_seq.end()) continue;  // another business's item, or one newer than the copy
    const Placing& p = it->second;
    if (branch_id && p.branch != *branch) continue;
    if (category_id && p.category != *category) continue;
    placed.emplace_back(p.rank, seq);
  }
  std::sort(placed.begin(), placed.end());
  std::vector<std::int64_t> seqs;
  seqs.reserve(placed.size());
  for (const auto& [rank, seq] : placed) seqs.push_back(seq);
  return seqs;
}

}  // namespace kudiro::storage
