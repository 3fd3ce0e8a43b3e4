#pragma once
// `kudiro-service restore`: puts a backup in place of a data folder's database and images.
#include <filesystem>

#include "app/settings.hpp"
#include "storage/backup_file.hpp"

namespace kudiro::app {

struct RestoreReport {
  storage::BackupSummary restored;
  std::filesystem::path replaced;  // where the database it replaced now lies; empty when there was none
};

// Refuses (DataFolderBusy) while a service holds the folder; checks the backup completely before
// anything in the folder changes (storage::BackupError otherwise); then moves the current
// database (with its WAL) and images aside under a ".replaced-<UTC time>" name and the
// restored ones in.
RestoreReport restore_data(const ServiceSettings& settings, const std::filesystem::path& from);

}  // namespace kudiro::app
