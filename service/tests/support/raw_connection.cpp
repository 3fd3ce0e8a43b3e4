/*
 * A blocking TCP client to the service on loopback that writes raw bytes and parses HTTP/1.x
 * answers by hand. fill appends received bytes to in_. answer takes one whole response from the
 * front of in_ and leaves any later bytes for the next call. Socket time-outs bound every wait, so
 * a silent peer ends a read instead of hanging the test.
 */
#include "support/raw_connection.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kudiro::test_support {

// Names are compared without case, as HTTP field names are, so a test can spot a header sent twice
// in different cases.
int RawAnswer::count(const std::string& name) const {
  int n = 0;
  for (const auto& [k, v] : headers) n += strcasecmp(k.c_str(), name.c_str()) == 0;
  return n;
}

std::string RawAnswer::header(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
  return "";
}

// Time-outs are set before connect. If connect fails, connected_ stays false: send then returns
// false and answer returns status 0.
RawConnection::RawConnection(int port, int receive_timeout_seconds) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval timeout{receive_timeout_seconds, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

RawConnection::~RawConnection() { ::close(fd_); }

// Loops because one send may write only part. MSG_NOSIGNAL turns a closed peer into a failed
// return instead of SIGPIPE ending the test process.
bool RawConnection::send(const std::string& raw) {
  for (std::size_t sent = 0; sent < raw.size();) {
    auto n = connected_ ? ::send(fd_, raw.data() + sent, raw.size() - sent, MSG_NOSIGNAL) : -1;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return connected_;
}

RawAnswer RawConnection::answer() {
  RawAnswer a;
  std::size_t head_end;
  while ((head_end = in_.find("\r\n\r\n")) == std::string::npos)
    if (!fill()) return a;
  std::size_t length = 0;
  std::size_t line_end = in_.find("\r\n");
  // The status line must start with "HTTP/" and run at least 12 characters, so substr(9, 3) covers
  // the code in "HTTP/1.1 200".
  if (in_.compare(0, 5, "HTTP/") != 0 || line_end < 12) return a;
  int status = std::stoi(in_.substr(9, 3));  // "HTTP/1.1 NNN"
  for (std::size_t pos = line_end + 2; pos < head_end;) {
    auto next = in_.find("\r\n", pos);
    auto line = in_.substr(pos, next - pos);
    auto colon = line.find(':');
    std::string name = line.substr(0, colon), value = colon == std::string::npos ? "" : line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    // Only Content-Length sets the body size; without it the body is taken as empty.
    if (strcasecmp(name.c_str(), "Content-Length") == 0) length = std::stoul(value);
    a.headers.emplace_back(name, value);
    pos = next + 2;
  }
  // If the connection ends before the whole body arrives, the answer is empty (status 0) rather
  // than partial.
  while (in_.size() < head_end + 4 + length)
    if (!fill()) return RawAnswer{};
  a.status = status;
  a.raw_body = in_.substr(head_end + 4, length);
  // Parsing with exceptions off leaves a discarded value for a body that is not JSON.
  a.body = nlohmann::json::parse(a.raw_body, nullptr, false);
  // Drops the consumed bytes so the next answer starts at the front.
  in_.erase(0, head_end + 4 + length);
  return a;
}

// Reads and discards until the peer closes (0) or errors. A reset counts as closed; a time-out or
// other error gives false.
bool RawConnection::closed_by_peer() {
  char buf[4096];
  for (;;) {
    auto n = connected_ ? ::recv(fd_, buf, sizeof buf, 0) : 0;
    if (n == 0) return true;
    if (n < 0) return errno == ECONNRESET;
  }
}

bool RawConnection::fill() {
  char buf[4096];
  auto n = connected_ ? ::recv(fd_, buf, sizeof buf, 0) : -1;
  if (n <= 0) return false;
  in_.append(buf, static_cast<std::size_t>(n));
  return true;
}

// The send result is not checked; a failed send shows up as status 0 from answer.
RawAnswer exchange(int port, const std::string& raw) {
  RawConnection connection(port);
  connection.send(raw);
  return connection.answer();
}

}  // namespace kudiro::test_support
