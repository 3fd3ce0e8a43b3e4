#pragma once
// A real SMTP server (Debian's python3-aiosmtpd) on a loopback port, run by a test: each message
// it accepts is kept as JSON {mailFrom, rcptTo, from, to, subject, messageId, body}, decoded.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "support/service_process.hpp"

namespace kudiro::test_support {

class SmtpCapture {
 public:
  // Listens on `port` (free_port() when 0) once constructed.
  explicit SmtpCapture(int port = 0);
  ~SmtpCapture();
  SmtpCapture(const SmtpCapture&) = delete;
  SmtpCapture& operator=(const SmtpCapture&) = delete;

  int port() const { return port_; }
  std::string url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }
  std::vector<json> messages() const;
  // Waits until at least `count` messages arrived (or the time is up) and returns them all.
  std::vector<json> wait_for(std::size_t count, std::chrono::seconds limit = std::chrono::seconds(20)) const;

  // A loopback port nobody listens on right now.
  static int free_port();

 private:
  TempDir folder_{"kudiro-smtp-"};
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace kudiro::test_support
