/*
 * Restores a backup into the data folder while holding its DataLock. The backup is unpacked beside
 * the live files under a .restoring suffix. The current database, its WAL and SHM files and the
 * uploads folder are then renamed aside with a UTC stamp before the staged copies take their
 * names.
 */
#include "app/restore.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

#include "app/data_lock.hpp"
#include "storage/migrations.hpp"

namespace kudiro::app {
namespace {

namespace fs = std::filesystem;

std::string utc_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
  return text;
}

void move_if_there(const fs::path& from, const fs::path& to) {
  std::error_code missing;
  if (fs::exists(from, missing)) fs::rename(from, to);
}

}  // namespace

RestoreReport restore_data(const ServiceSettings& settings, const fs::path& from) {
  DataLock lock(settings.data_dir, "restoring into it");
  int newest = 0;
  // newest is the highest migration version in all_migrations, passed to unpack_backup.
  for (const auto& m : storage::all_migrations()) newest = std::max(newest, m.version);

  const fs::path database = settings.database_file();
  const fs::path uploads = settings.uploads_dir();
  const fs::path staged_database = database.string() + ".restoring";
  const fs::path staged_uploads = uploads.string() + ".restoring";
  RestoreReport report;
  // Unpacking happens before any rename, so a throw here leaves the live data untouched.
  report.restored = storage::unpack_backup(from, staged_database, staged_uploads, newest);

  // The old database keeps its WAL beside it under the same new name, so it still opens whole
  // (a service killed mid-day leaves committed sales in the WAL alone).
  auto stamp = utc_stamp();
  std::error_code missing;
  // replaced stays empty when there was no database to move aside.
  if (fs::exists(database, missing)) report.replaced = database.string() + ".replaced-" + stamp;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    fs::path replaced = database.string() + ".replaced-" + stamp;
    move_if_there(database.string() + suffix, replaced.string() + suffix);
  }
  move_if_there(uploads, uploads.string() + ".replaced-" + stamp);
  fs::rename(staged_database, database);
  fs::rename(staged_uploads, uploads);
  // Syncing the directory makes the renames durable; if the open fails, the sync is skipped.
  int fd = ::open(settings.data_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return report;
}

}  // namespace kudiro::app
