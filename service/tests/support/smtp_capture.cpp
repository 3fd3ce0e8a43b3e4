/*
 * Runs a test SMTP server as a python3 child running the KUDIRO_SMTP_CAPTURE script, given a port
 * and a folder. The service under test can send mail to that port, and what arrives is read back
 * as .json files in the folder. The constructor returns only after the child prints "ready".
 * messages reads the folder, and wait_for polls it.
 */
#include "support/smtp_capture.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace kudiro::test_support {

// Binds to port 0 on loopback, reads back the port the kernel assigned, then closes the socket and
// returns that number.
int SmtpCapture::free_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("no free loopback port");
  close(fd);
  return ntohs(addr.sin_port);
}

// Port 0 means a free port is chosen here.
SmtpCapture::SmtpCapture(int port) : port_(port ? port : free_port()) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    // Debian's python: it has python3-aiosmtpd, another python on the PATH may not.
    auto port_text = std::to_string(port_);
    execl("/usr/bin/python3", "python3", KUDIRO_SMTP_CAPTURE, port_text.c_str(), folder_.path.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string said;
  char c;
  // The whole line: closing the pipe before its end would break the server's write.
  while (said.find("ready\n") == std::string::npos && read(out[0], &c, 1) == 1) said += c;
  close(out[0]);
  // The child ended or closed its output without printing "ready".
  if (said.find("ready\n") == std::string::npos)
    throw std::runtime_error("the test's SMTP server did not start (is python3-aiosmtpd installed?)");
}

// SIGTERM, then waitpid so no zombie is left.
SmtpCapture::~SmtpCapture() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

// Files are sorted by name so the order is stable; json::parse throws on a file that is not JSON.
std::vector<json> SmtpCapture::messages() const {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder_.path))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<json> out;
  for (const auto& f : files) {
    std::ifstream in(f);
    out.push_back(json::parse(in));
  }
  return out;
}

// Polls every 50 ms until count messages exist or the limit passes, then returns what it has,
// which may be fewer, so callers check the size.
std::vector<json> SmtpCapture::wait_for(std::size_t count, std::chrono::seconds limit) const {
  auto until = std::chrono::steady_clock::now() + limit;
  auto got = messages();
  while (got.size() < count && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    got = messages();
  }
  return got;
}

}  // namespace kudiro::test_support
