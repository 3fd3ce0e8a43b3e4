#pragma once
// The automatic backups of `serve`: one a day under DATA/backups/kudiro-YYYY-MM-DD.sqlite3 (the
// Lagos day), taken at start when today's is missing, else by the first write after Lagos
// midnight, in the background; the newest `keep` are kept. A day without writes adds nothing
// worth a copy, and a computer asleep at midnight still gets its backup on the morning's first sale.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "app/settings.hpp"

namespace kudiro::app {

class DailyBackups {
 public:
  using Clock = std::function<std::int64_t()>;  // now, in UTC milliseconds
  static constexpr int kKeptByDefault = 14;
  // Keeps the newest `keep` (0: takes none).
  DailyBackups(const ServiceSettings& settings, int keep, Clock clock = {});
  ~DailyBackups();
  DailyBackups(const DailyBackups&) = delete;
  DailyBackups& operator=(const DailyBackups&) = delete;

  // Called at start and after each write the service answered; cheap unless the day has turned.
  void note_write();
  // Waits for a backup under way (the service stopping, a test looking).
  void wait();

  static std::string file_name(const std::string& business_day);  // kudiro-2026-12-16.sqlite3
  static std::filesystem::path folder(const ServiceSettings& settings) { return settings.data_dir / "backups"; }

 private:
  void take(const std::string& day, std::int64_t day_number);
  void prune() const;

  std::filesystem::path database_, uploads_, folder_;
  int keep_;
  Clock clock_;
  std::atomic<std::int64_t> covered_{-1};  // the Lagos day number whose backup exists
  std::mutex mutex_;
  std::thread worker_;
  std::atomic<bool> running_{false};
  std::atomic<std::int64_t> last_failure_ms_{0};  // a failing disk is not hammered on every sale
};

}  // namespace kudiro::app
