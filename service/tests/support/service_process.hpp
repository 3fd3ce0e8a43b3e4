#pragma once
// The kudiro-service program as the tests' child process: its commands run to the end, `serve`
// started and stopped (gently or by SIGKILL), and plain HTTP to it. For tests of what only a
// whole process shows: exit statuses, signals, crashes, a lock held by another process.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_server.hpp"

namespace kudiro::test_support {

// A fresh folder under the temporary directory, removed with everything in it.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& prefix = "kudiro-test-");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

struct CommandResult {
  int status = -1;  // the exit status; -1 when it did not exit by itself
  std::string out, err;
};

// Runs `kudiro-service ARGS...` (no shell: the arguments are passed as they are) to the end.
CommandResult run_service_command(const std::vector<std::string>& args);

// `serve --listen LISTEN --data DIR [extra...]` in a child process, ready once constructed
// (port 0 when it did not start). Its standard error goes to `log` when one is given.
class ServedProcess {
 public:
  explicit ServedProcess(const std::filesystem::path& data, const std::vector<std::string>& extra = {},
                         const std::filesystem::path& log = {}, const std::string& listen = "127.0.0.1:0");
  ~ServedProcess();
  ServedProcess(const ServedProcess&) = delete;
  ServedProcess& operator=(const ServedProcess&) = delete;

  int port() const { return port_; }
  // The address it said it listens on, e.g. https://127.0.0.1:40123 ("" when it did not start).
  const std::string& url() const { return url_; }
  // SIGTERM and wait; the exit status.
  int stop();
  // SIGKILL and wait: the process ends wherever it was, as in a power cut of the process.
  void kill_now();

  Response request(const std::string& method, const std::string& path, const std::optional<json>& body = std::nullopt,
                   const std::string& token = "", const httplib::Headers& headers = {}) const;
  // The access token of a signed-in account (expects 200).
  std::string sign_in(const std::string& email, const std::string& password) const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string url_;
};

}  // namespace kudiro::test_support
