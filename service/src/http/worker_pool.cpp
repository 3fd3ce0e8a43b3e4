#include "http/worker_pool.hpp"

namespace kudiro::http {

WorkerPool::WorkerPool(std::size_t core, std::size_t most, std::chrono::milliseconds linger)
    : core_(core == 0 ? 1 : core), most_(most < core_ ? core_ : most), linger_(linger) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < core_; ++i) {
    ++workers_;
    core_threads_.emplace_back([this] { work(true); });
  }
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  // Idle workers cover the queued jobs: one of them takes it. Otherwise add one while there is room.
  if (idle_ >= jobs_.size() || workers_ >= most_) {
    wake_.notify_one();
    return;
  }
  ++workers_;
  std::thread([this] { work(false); }).detach();
}

void WorkerPool::shutdown() {
  std::vector<std::thread> core;
  {
    std::unique_lock lock(mutex_);
    shutting_down_ = true;
    wake_.notify_all();
    core.swap(core_threads_);
  }
  for (auto& t : core)
    if (t.joinable()) t.join();
  // Extra workers are detached: wait until the last has left this object.
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return workers_ == 0; });
}

std::size_t WorkerPool::workers() const {
  std::lock_guard lock(mutex_);
  return workers_;
}

void WorkerPool::work(bool core) {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    bool got = core ? (wake_.wait(lock, [this] { return shutting_down_ || !jobs_.empty(); }), true)
                    : wake_.wait_for(lock, linger_, [this] { return shutting_down_ || !jobs_.empty(); });
    --idle_;
    if (jobs_.empty() && (shutting_down_ || !got)) break;
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    job = nullptr;  // what the job holds goes before the pool may be destroyed
    lock.lock();
  }
  --workers_;
  if (workers_ == 0) ended_.notify_all();
}

}  // namespace kudiro::http
