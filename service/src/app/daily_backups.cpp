/*
 * Takes one backup per Lagos day on a background thread and prunes older dailies down to keep_.
 * note_write does cheap atomic checks first, then takes a try-lock, checks the disk and the
 * failure cooldown, and starts take on worker_. take writes the file, marks the day covered,
 * prunes and clears running_.
 */
#include "app/daily_backups.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <regex>
#include <vector>

#include "domain/sales_calendar.hpp"
#include "storage/backup_file.hpp"

namespace kudiro::app {
namespace {

constexpr std::int64_t kDayMs = 86400000;
constexpr std::int64_t kLagosOffsetMs = 3600000;  // +01:00 all year
constexpr std::int64_t kRetryAfterFailureMs = 10 * 60 * 1000;

// Floors toward minus infinity so days before the epoch stay consecutive: local -1 ms gives (-1 -
// 86400000 + 1) / 86400000 = -1, not 0.
std::int64_t lagos_day_number(std::int64_t utc_ms) {
  auto local = utc_ms + kLagosOffsetMs;
  return local >= 0 ? local / kDayMs : (local - kDayMs + 1) / kDayMs;
}

// Binary megabytes with one decimal: 1572864 bytes prints 1.5 MB.
std::string megabytes(std::uintmax_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

}  // namespace

DailyBackups::DailyBackups(const ServiceSettings& settings, int keep, Clock clock)
    : database_(settings.database_file()),
      uploads_(settings.uploads_dir()),
      folder_(folder(settings)),
      keep_(keep),
      clock_(clock ? std::move(clock) : Clock(domain::now_utc_ms)) {}

DailyBackups::~DailyBackups() { wait(); }

std::string DailyBackups::file_name(const std::string& business_day) { return "kudiro-" + business_day + ".sqlite3"; }

void DailyBackups::note_write() {
  if (keep_ <= 0) return;
  auto now = clock_();
  auto day_number = lagos_day_number(now);
  // Fast path without the mutex: if the day is covered or a backup is running, a write costs two
  // atomic loads.
  if (covered_.load(std::memory_order_relaxed) == day_number || running_.load()) return;
  // try_to_lock keeps a write from blocking behind wait(); a skipped call is harmless because the
  // next write checks again.
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock() || running_.load()) return;
  auto day = domain::business_date(now);
  std::error_code ignored;
  // An existing file for today marks the day covered without copying; an error from exists counts
  // as absent.
  if (std::filesystem::exists(folder_ / file_name(day), ignored)) {
    covered_ = day_number;
    return;
  }
  auto failed_at = last_failure_ms_.load();
  // A value of 0 means nothing has failed yet.
  if (failed_at != 0 && now - failed_at < kRetryAfterFailureMs) return;
  // The finished worker must be joined before worker_ is reassigned, or the old std::thread's
  // destructor would terminate.
  if (worker_.joinable()) worker_.join();
  running_ = true;
  worker_ = std::thread([this, day, day_number] { take(day, day_number); });
}

void DailyBackups::take(const std::string& day, std::int64_t day_number) {
  auto file = folder_ / file_name(day);
  try {
    std::filesystem::create_directories(folder_);
    auto summary = storage::write_backup(database_, uploads_, file);
    // Set only after success, so a failure leaves the day open for a retry.
    covered_ = day_number;
    std::cerr << "[service] daily backup written: " << file.string() << " (" << megabytes(summary.bytes) << ", "
              << summary.uploads << " images)" << std::endl;
    prune();
  } catch (const std::exception& e) {
    std::cerr << "[service] daily backup " << file.string() << " failed: " << e.what() << std::endl;
    last_failure_ms_ = clock_();
  }
  running_ = false;
}

void DailyBackups::prune() const {
  // Only names matching this pattern are counted or removed.
  static const std::regex daily("^kudiro-\\d{4}-\\d{2}-\\d{2}\\.sqlite3$");
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    if (entry.is_regular_file() && std::regex_match(entry.path().filename().string(), daily))
      found.push_back(entry.path());
  }
  std::sort(found.rbegin(), found.rend());  // newest day first: the names sort by day
  // With keep_ 14 and 16 files, indexes 14 and 15 (the two oldest) are removed.
  for (std::size_t i = static_cast<std::size_t>(keep_); i < found.size(); ++i) {
    std::error_code failed;
    std::filesystem::remove(found[i], failed);
    if (failed)
      std::cerr << "[service] could not remove the old backup " << found[i].string() << ": " << failed.message() << std::endl;
    else
      std::cerr << "[service] removed the old backup " << found[i].string() << " (keeping " << keep_ << ")" << std::endl;
  }
}

void DailyBackups::wait() {
  // Holding the mutex makes note_write's try-lock fail, so no new worker replaces the one being
  // joined.
  std::lock_guard lock(mutex_);
  if (worker_.joinable()) worker_.join();
}

}  // namespace kudiro::app
