#pragma once
// A connection to the service on which requests are written byte for byte, for tests of what the
// HTTP layer does with framing, headers and clients that a library client would never produce.
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace kudiro::test_support {

struct RawAnswer {
  int status = 0;  // 0: the connection ended without an answer
  std::vector<std::pair<std::string, std::string>> headers;
  nlohmann::json body;  // discarded when the body is not JSON
  std::string raw_body;
  int count(const std::string& name) const;
  std::string header(const std::string& name) const;
};

// Answers are read one at a time (the service answers requests in turn, not pipelined).
class RawConnection {
 public:
  explicit RawConnection(int port, int receive_timeout_seconds = 20);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  // Writes as much as the peer takes; false when it stopped taking (closed or reset).
  bool send(const std::string& raw);
  // The next whole answer; status 0 when the connection ended without one.
  RawAnswer answer();
  // Whether the peer has closed the connection (waits up to the receive time-out).
  bool closed_by_peer();

 private:
  bool fill();
  int fd_;
  bool connected_ = false;
  std::string in_;
};

// One request on its own connection, and its answer.
RawAnswer exchange(int port, const std::string& raw);

}  // namespace kudiro::test_support
