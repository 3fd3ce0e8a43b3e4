/*
 * Runs the service executable (the compiled-in KUDIRO_SERVICE_EXE) as a child process through fork
 * and execv, with no shell. run_service_command waits for the exit and reads stdout and stderr
 * from files in a TempDir. ServedProcess starts `serve`, reads its first stdout line through a
 * pipe to learn the URL and port, and sends HTTP to that port through send_request. stop or
 * kill_now then reaps the child.
 */
#include "support/service_process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <regex>
#include <sstream>

namespace kudiro::test_support {
namespace {

// The pointers aim into args' own buffers and end with the null execv needs, so args must outlive
// the result and stay unchanged.
std::vector<char*> argv_of(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

// create_directory returns false for an existing path, so it retries random names until one is
// new, and tests never share a folder.
TempDir::TempDir(const std::string& prefix) {
  std::random_device rd;
  for (;;) {
    path = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()) + std::to_string(rd()));
    if (std::filesystem::create_directory(path)) return;
  }
}

// The error_code overload keeps the destructor from throwing.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

CommandResult run_service_command(const std::vector<std::string>& args) {
  std::vector<std::string> all{KUDIRO_SERVICE_EXE};
  all.insert(all.end(), args.begin(), args.end());
  TempDir scratch("kudiro-command-");
  // Output goes to files rather than pipes, so a child writing a lot cannot block on a full pipe
  // while the parent waits in waitpid.
  auto out_file = scratch.path / "out", err_file = scratch.path / "err";
  pid_t pid = fork();
  // In the child, stdin reads /dev/null and stdout and stderr go to the files. If execv fails, the
  // child exits with 127.
  if (pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    auto argv = argv_of(all);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  CommandResult result;
  // -1 when the child ended by a signal rather than an exit.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream out(out_file), err(err_file);
  std::stringstream o, e;
  o << out.rdbuf();
  e << err.rdbuf();
  result.out = o.str();
  result.err = e.str();
  return result;
}

ServedProcess::ServedProcess(const std::filesystem::path& data, const std::vector<std::string>& extra,
                             const std::filesystem::path& log, const std::string& listen) {
  std::vector<std::string> args{KUDIRO_SERVICE_EXE, "serve", "--listen", listen, "--data", data.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  int fds[2];
  // On pipe failure nothing starts and port_ stays 0.
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    // Only stdout is piped; stderr is appended to the log or discarded.
    int err = ::open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(err, 2);
    auto argv = argv_of(args);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  // The ready line is the first thing on standard output.
  std::string line;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
  close(fds[0]);
  std::smatch m;
  if (std::regex_match(line, m, std::regex("kudiro-service listening on (https?://.+:(\\d+))"))) {
    url_ = m[1];
    port_ = std::stoi(m[2]);
  }
}

ServedProcess::~ServedProcess() {
  if (pid_ > 0) kill_now();
}

// pid_ is reset so the destructor does not signal a reaped process; -1 if never started or ended
// by a signal.
int ServedProcess::stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ServedProcess::kill_now() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

Response ServedProcess::request(const std::string& method, const std::string& path, const std::optional<json>& body,
                                const std::string& token, const httplib::Headers& headers) const {
  return send_request(port_, method, path, body, token, headers);
}

// On failure the test failure is recorded and an empty token is returned.
std::string ServedProcess::sign_in(const std::string& email, const std::string& password) const {
  auto res = request("POST", "/auth/login", json{{"email", email}, {"password", password}});
  EXPECT_EQ(res.status, 200) << res.raw;
  return res.status == 200 ? res.body["data"]["accessToken"].get<std::string>() : std::string();
}

}  // namespace kudiro::test_support
