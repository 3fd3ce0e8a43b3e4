// Requests framed the way browsers and odd clients frame them, sent byte for byte over a socket:
// every answer, also those the HTTP layer makes before any route runs, must be one the page can
// read (JSON error shape, CORS headers for an allowed origin).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/raw_connection.hpp"
#include "support/test_server.hpp"

using namespace kudiro::test_support;

namespace {

constexpr const char* kAppOrigin = "kudiro://localhost";

std::string request_head(const std::string& method, const std::string& path, const std::string& token,
                         const std::string& origin, const std::string& extra = "") {
  std::string head = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + origin + "\r\n";
  if (!token.empty()) head += "Authorization: Bearer " + token + "\r\n";
  return head + extra;
}

void expect_readable_error(const RawAnswer& a, int status, const std::string& origin) {
  EXPECT_EQ(a.status, status);
  EXPECT_EQ(a.body["statusCode"], status);
  EXPECT_TRUE(a.body["error"].is_string());
  EXPECT_TRUE(a.body["message"].is_string() || a.body["message"].is_array()) << a.body.dump();
  EXPECT_EQ(a.count("Access-Control-Allow-Origin"), 1);
  EXPECT_EQ(a.header("Access-Control-Allow-Origin"), origin);
}

}  // namespace

// A body-less PATCH, PUT or POST carries no length at all: it is an empty body, answered by its
// route, and the next request on the same connection is still read as a request.
TEST(HttpFraming, AWriteWithoutALengthHasAnEmptyBody) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto member = server.createStaff(owner, "framing@test.kudiro");
  struct Case {
    std::string method, path;
    int status;
  } cases[] = {
      {"PATCH", "/api/v1/users/" + member.user_id + "/disable", 200},
      {"PATCH", "/api/v1/users/" + member.user_id + "/enable", 200},
      {"POST", "/api/v1/auth/login", 400},        // validation names the missing fields
      {"PUT", "/api/v1/business/profile", 405},   // the router's own answer, not the HTTP layer's
      {"PATCH", "/api/v1/users/000000000000000000000000", 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path);
    RawConnection connection(server.port());
    connection.send(request_head(c.method, c.path, owner.access_token, kAppOrigin) + "\r\n");
    auto first = connection.answer();
    EXPECT_EQ(first.status, c.status) << first.body.dump();
    EXPECT_EQ(first.count("Access-Control-Allow-Origin"), 1);
    if (c.status >= 400) expect_readable_error(first, c.status, kAppOrigin);
    // Nothing of the next request was taken for a body: it is answered on the same connection.
    connection.send(request_head("GET", "/api/v1/users/" + member.user_id, owner.access_token, kAppOrigin) + "\r\n");
    auto next = connection.answer();
    EXPECT_EQ(next.status, 200);
    EXPECT_EQ(next.body["data"]["_id"], member.user_id);
  }
  // The disable and enable really happened, in order.
  EXPECT_EQ(server.get("/users/" + member.user_id, owner.access_token).body["data"]["status"], "active");
  auto disabled = exchange(server.port(), request_head("PATCH", "/api/v1/users/" + member.user_id + "/disable",
                                                       owner.access_token, kAppOrigin) +
                                              "\r\n");
  EXPECT_EQ(disabled.body["data"]["status"], "disabled");
  EXPECT_EQ(server.get("/users/" + member.user_id, owner.access_token).body["data"]["status"], "disabled");
}

// Answers the HTTP layer gives before any route runs: the same JSON shape as every other error,
// readable by an allowed origin and by nobody else.
TEST(HttpFraming, TheHttpLayersOwnRefusalsAreReadableErrors) {
  TestServer server([](kudiro::ServiceSettings& s) { s.allowed_origins = {"http://127.0.0.1:5173"}; });
  auto owner = server.signInAsOwner();
  struct Case {
    std::string name, origin, extra, body;
    int status;
  } cases[] = {
      {"broken chunks", kAppOrigin, "Transfer-Encoding: chunked\r\n", "zz\r\n", 400},
      {"too large", "http://127.0.0.1:5173", "Content-Type: application/json\r\nContent-Length: 90000000\r\n", "",
       413},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto head = request_head("PATCH", "/api/v1/business/update-profile", owner.access_token, c.origin,
                             c.extra + "Connection: close\r\n");
    expect_readable_error(exchange(server.port(), head + "\r\n" + c.body), c.status, c.origin);

    auto foreign = exchange(server.port(),
                            request_head("PATCH", "/api/v1/business/update-profile", owner.access_token,
                                         "https://evil.example", c.extra + "Connection: close\r\n") +
                                "\r\n" + c.body);
    EXPECT_EQ(foreign.status, c.status);
    EXPECT_EQ(foreign.count("Access-Control-Allow-Origin"), 0);
  }
  // Errors the routes raise are decorated once, not again by the layer underneath.
  auto denied = exchange(server.port(), request_head("GET", "/api/v1/users", "bad", kAppOrigin, "Connection: close\r\n") +
                                            "\r\n");
  expect_readable_error(denied, 401, kAppOrigin);
  EXPECT_EQ(denied.count("Vary"), 1);
}
