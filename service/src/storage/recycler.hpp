#pragma once
// A few large buffers kept from one request for the next. A long list's answer and the sums
// behind it run to megabytes; taken fresh every time, their pages are faulted in anew by the
// kernel on every request, which costs more than filling them. Kept buffers hold their capacity.
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace kudiro::storage {

template <class T>
class Recycler {
 public:
  explicit Recycler(std::size_t keep) : keep_(keep) {}

  // A kept one when there is one (as it was given back: the caller clears it), else a new one.
  T take() {
    std::lock_guard lock(mutex_);
    if (kept_.empty()) return T{};
    T t = std::move(kept_.back());
    kept_.pop_back();
    return t;
  }

  // Kept unless `keep` are kept already: requests at once beyond that cost only fresh memory.
  void give_back(T t) {
    std::lock_guard lock(mutex_);
    if (kept_.size() < keep_) kept_.push_back(std::move(t));
  }

 private:
  std::mutex mutex_;
  std::size_t keep_;
  std::vector<T> kept_;
};

}  // namespace kudiro::storage
