#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kudiro::storage {

// A few dozen recent searches (at most `kMaxSearches`), each a `Matches` kept under its key; the
// least recently used is forgotten first. `Matches` needs a `last_used` counter. Callers lock the
// entry they get.
template <typename Matches, std::size_t kMaxSearches = 48>
class RecentSearches {
 public:
  std::shared_ptr<Matches> get(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto& slot = searches_[key];
    if (!slot) slot = std::make_shared<Matches>();
    slot->last_used = ++clock_;
    auto kept = slot;
    while (searches_.size() > kMaxSearches) {
      auto oldest = std::min_element(searches_.begin(), searches_.end(), [](const auto& a, const auto& b) {
        return a.second->last_used < b.second->last_used;
      });
      searches_.erase(oldest);
    }
    return kept;
  }

  // Forgets every search whose key starts with `prefix`; a caller still holding one keeps it.
  void forget_starting_with(const std::string& prefix) {
    std::lock_guard lock(mutex_);
    for (auto it = searches_.lower_bound(prefix); it != searches_.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
      it = searches_.erase(it);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Matches>> searches_;
  std::uint64_t clock_ = 0;
};

}  // namespace kudiro::storage
