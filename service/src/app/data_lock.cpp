/*
 * Holds an exclusive flock on kudiro-service.lock for the object's life and writes the holder's
 * pid into it, so a refused caller can name the process in its message.
 */
#include "app/data_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kudiro::app {

DataLock::DataLock(const std::filesystem::path& data_dir, const std::string& purpose) {
  std::filesystem::create_directories(data_dir);
  auto file = data_dir / "kudiro-service.lock";
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
  // LOCK_NB fails at once instead of waiting; an empty read of the holder's pid falls back to a
  // generic name.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    char holder[32] = {0};
    auto got = ::pread(fd_, holder, sizeof holder - 1, 0);
    ::close(fd_);
    fd_ = -1;
    std::string who = got > 0 ? "kudiro-service (process " + std::string(holder, static_cast<std::size_t>(got)) + ")"
                              : std::string("another kudiro-service");
    throw DataFolderBusy(who + " is using " + data_dir.string() + "; stop it before " + purpose + ".");
  }
  auto pid = std::to_string(::getpid());
  // Truncating first keeps a longer earlier pid from leaving stray digits.
  if (::ftruncate(fd_, 0) == 0) {
    auto wrote = ::pwrite(fd_, pid.data(), pid.size(), 0);
    (void)wrote;  // the pid only makes the refusal friendlier
  }
}

DataLock::~DataLock() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

}  // namespace kudiro::app
