// The limits of the HTTP layer, met by clients that overstep them on purpose: each is answered
// with a JSON 4xx the page can read (or, where no answer can be sent, the connection is closed),
// and the service goes on serving everyone else.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "http/json_depth.hpp"
#include "support/raw_connection.hpp"
#include "support/test_server.hpp"

using namespace kudiro::test_support;

namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;

std::string post(const std::string& path, const std::string& body, const std::string& token,
                 const std::string& extra_headers = "") {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nAuthorization: Bearer " + token +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra_headers + "\r\n" + body;
}

std::string get(const std::string& path, const std::string& token, const std::string& extra_headers = "") {
  return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token + "\r\n" + extra_headers + "\r\n";
}

std::string with_length(const std::string& length, const std::string& token) {
  return "POST /api/v1/branches HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
         "\r\nContent-Length: " + length + "\r\n\r\n";
}

std::string chunked(const std::string& body) {
  std::string out;
  for (std::size_t at = 0; at < body.size(); at += 65536) {
    auto part = body.substr(at, 65536);
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", part.size());
    out += size + part + "\r\n";
  }
  return out + "0\r\n\r\n";
}

}  // namespace

// Each request oversteps one limit, or frames itself in a way no honest client does.
TEST(HttpLimits, EachLimitIsAnsweredWithAJsonClientError) {
  TestServer server;
  auto owner = server.signInAsOwner();
  const auto& t = owner.access_token;
  std::string nested(10000, '['), closing(10000, ']');
  std::string huge_body = "{\"name\":\"" + std::string(20 * kMegabyte, 'a') + "\"}";
  struct Case {
    std::string what, raw;
    std::vector<int> statuses;  // any of these
  } cases[] = {
      {"a body nested 10,000 deep", post("/api/v1/branches", "{\"a\":" + nested + closing + "}", t), {400}},
      {"a body 65 levels deep", post("/api/v1/branches", std::string(65, '[') + std::string(65, ']'), t), {400}},
      {"a 20 MB body", post("/api/v1/branches", huge_body, t), {413}},
      {"a 20 MB chunked body",
       "POST /api/v1/branches HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + t +
           "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(huge_body),
       {413}},
      {"a length past any limit", with_length("99999999999999999999", t), {400, 413}},
      {"a negative length", with_length("-5", t), {400, 413}},
      {"a length that is no number", with_length("ten", t), {400}},
      {"two lengths that disagree", post("/api/v1/branches", "{}", t, "Content-Length: 40\r\n"), {400}},
      {"a length beside chunked framing", post("/api/v1/branches", "{}", t, "Transfer-Encoding: chunked\r\n"), {400}},
      {"a header of 64 KB", get("/api/v1/health", t, "X-Padding: " + std::string(64 * 1024, 'p') + "\r\n"), {400, 431}},
      {"a path of 10 KB", get("/api/v1/users/" + std::string(10 * 1024, 'a'), t), {400, 404, 414}},
      {"a NUL in the path", get(std::string("/api/v1/users/a\0b", 17), t), {400, 404}},
      {"an encoded NUL and ../ in an id", get("/api/v1/users/..%2F..%2Fetc%2Fpasswd%00", t), {400, 404}},
      {"invalid UTF-8 in the path", get("/api/v1/no\xff\xfe/such", t), {404}},
      {"two bearer tokens", get("/api/v1/auth/me", t, "Authorization: Bearer nonsense\r\n"), {200, 400, 401}},
      {"no Host header", "GET /api/v1/health HTTP/1.1\r\n\r\n", {200, 400}},
      {"an unknown method", "BREW /api/v1/health HTTP/1.1\r\nHost: x\r\n\r\n", {400, 404, 405}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto a = exchange(server.port(), c.raw);
    EXPECT_NE(std::find(c.statuses.begin(), c.statuses.end(), a.status), c.statuses.end()) << "answered " << a.status
                                                                                          << " " << a.raw_body;
    if (a.status < 400) continue;  // the route's own success
    ASSERT_TRUE(a.body.is_object()) << a.raw_body;
    EXPECT_EQ(a.body["statusCode"], a.status);
    EXPECT_TRUE(a.body["message"].is_string() || a.body["message"].is_array());
  }
  EXPECT_EQ(server.get("/branches", t).status, 200);
}

// A request whose body stops short of its length gets no answer (nothing more can come), and
// costs the service nothing lasting.
TEST(HttpLimits, ABodyCutShortEndsOnlyItsOwnConnection) {
  TestServer server;
  auto owner = server.signInAsOwner();
  for (std::string cut : {std::string("POST /api/v1/branches HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"branch"),
                          std::string("POST /api/v1/branches HTTP/1.1\r\nHost: x\r\nContent-Le")}) {
    RawConnection c(server.port());
    c.send(cut);
  }
  EXPECT_EQ(server.get("/branches", owner.access_token).status, 200);
}

// Hundreds of connections that send nothing, and one that sends a byte a second, hold no worker
// an ordinary client needs: it is answered all along, the idle ones are closed after the idle
// time-out, and the slow one's request is answered when it is complete.
TEST(HttpLimits, IdleAndSlowClientsDoNotShutOthersOut) {
  TestServer server;
  auto owner = server.signInAsOwner();
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 500; ++i) idle.push_back(std::make_unique<RawConnection>(server.port(), 30));
  for (const auto& c : idle) ASSERT_TRUE(c->connected());

  RawConnection slow(server.port(), 30);
  std::atomic<int> slow_status{-1};
  std::thread slow_client([&] {
    std::string request = "GET /api/v1/health HTTP/1.1\r\nHost: x\r\n\r\n";
    // A byte a second for the first few, then the rest: enough to span several read time-outs' worth of polling.
    for (std::size_t i = 0; i < 8; ++i) {
      slow.send(request.substr(i, 1));
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    slow.send(request.substr(8));
    slow_status = slow.answer().status;
  });

  int answered = 0;
  for (int i = 0; i < 20; ++i) {
    answered += server.get("/auth/me", owner.access_token).status == 200;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  slow_client.join();
  EXPECT_EQ(answered, 20);
  EXPECT_EQ(slow_status, 200);
  // Well past the idle time-out, the idle connections have been closed by the service.
  int closed = 0;
  for (int i = 0; i < 10; ++i) closed += idle[static_cast<std::size_t>(i) * 50]->closed_by_peer();
  EXPECT_EQ(closed, 10);
}

TEST(JsonDepth, CountsNestingOutsideStringsOnly) {
  using kudiro::http::json_nesting_exceeds;
  struct Case {
    std::string text;
    std::size_t limit;
    bool exceeds;
  } cases[] = {
      {"{}", 1, false},
      {"{\"a\":[]}", 1, true},
      {"{\"a\":[]}", 2, false},
      {"[[],[],[]]", 2, false},                 // siblings do not add up
      {"{\"a\":\"[[[[[[\"}", 1, false},         // brackets in a string are text
      {"{\"a\":\"\\\"[[[\"}", 1, false},        // an escaped quote does not end the string
      {"{\"a\":\"\\\\\",\"b\":[[]]}", 2, true},  // an escaped backslash does
      {"]]]][[", 1, true},                      // stray closers do not buy depth
      {std::string(10000, '['), 64, true},
      {"", 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(json_nesting_exceeds(c.text, c.limit), c.exceeds) << c.text;
}
