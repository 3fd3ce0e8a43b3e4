#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kudiro::http {

// The HTTP library gives each open connection a worker for as long as it stays open: a client
// that connects and sends nothing, or sends a byte a second, holds one. A fixed pool of a few
// dozen would let a handful of such clients shut every till out. This pool keeps `core` workers
// and adds more while every worker is busy, up to `most`; the extra ones end once idle for
// `linger`. Past `most` connections wait for a worker in arrival order.
class WorkerPool : public httplib::TaskQueue {
 public:
  WorkerPool(std::size_t core, std::size_t most, std::chrono::milliseconds linger = std::chrono::seconds(10));
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void enqueue(std::function<void()> job) override;
  void shutdown() override;

  std::size_t workers() const;

 private:
  void work(bool core);

  const std::size_t core_, most_;
  const std::chrono::milliseconds linger_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, ended_;
  std::deque<std::function<void()>> jobs_;
  std::size_t workers_ = 0, idle_ = 0;
  bool shutting_down_ = false;
  std::vector<std::thread> core_threads_;
};

}  // namespace kudiro::http
