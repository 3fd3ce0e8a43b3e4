#pragma once
// The data folder's lock: `serve` holds it while it runs and `restore` while it swaps files, so
// a database is never replaced under a running service (nor two services serve one folder,
// whose writers would then queue apart). The lock is an flock on DATA/kudiro-service.lock, so
// it goes with its process, however that process ends; the file names the holder's pid.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace kudiro::app {

struct DataFolderBusy : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class DataLock {
 public:
  // Takes the lock (creating the folder when needed) or throws DataFolderBusy naming the holder.
  // `purpose` finishes the refusal: "… is using DIR; stop it before <purpose>."
  DataLock(const std::filesystem::path& data_dir, const std::string& purpose);
  ~DataLock();
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace kudiro::app
