#pragma once
// A backup is one SQLite file: the database page for page as it stood at one moment (taken
// with SQLite's online backup while the service keeps selling), plus the uploaded images in
// its table `kudiro_backup_uploads` (name, bytes). One file is what a shop owner can copy to a
// USB stick without forgetting half of it, and `PRAGMA integrity_check` covers the images too.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace kudiro::storage {

// A backup that could not be written, or a file that is no sound backup. The text says why,
// in words for the person at the command line.
struct BackupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct BackupSummary {
  std::uintmax_t bytes = 0;
  int uploads = 0;
};

// Copies the database at `database` (its WAL included; other connections may go on writing)
// and every upload in `uploads` into `out`, checks the copy, and only then puts it in place.
// `out` is written as `out`.partial first, so a failed or interrupted backup never leaves a
// file that looks good.
BackupSummary write_backup(const std::filesystem::path& database, const std::filesystem::path& uploads,
                           const std::filesystem::path& out);

// Checks the backup at `from` (a SQLite file, sound, a Kudiro database no newer than
// `newest_schema` knows) and unpacks it: the database to `database_out` (without the images'
// table), the images into the folder `uploads_out` (created). Throws BackupError, leaving
// nothing behind, for a file that is no sound backup.
BackupSummary unpack_backup(const std::filesystem::path& from, const std::filesystem::path& database_out,
                            const std::filesystem::path& uploads_out, int newest_schema);

}  // namespace kudiro::storage
