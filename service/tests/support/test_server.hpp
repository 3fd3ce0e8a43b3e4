#pragma once
// The real Kudiro service on an ephemeral loopback port with a fresh data directory, plus an
// HTTP client with JSON helpers and fixtures for signed-in accounts. Shared by every service test.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/service.hpp"
#include "app/settings.hpp"

namespace kudiro::test_support {

using nlohmann::json;

struct Response {
  int status = 0;  // 0: no answer
  json body;       // parsed JSON, or null when the body is not JSON
  std::string raw;
  httplib::Headers headers;
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct Account {
  std::string access_token, refresh_token, user_id, business_id, email, password;
  json user;
};

class TestServer {
 public:
  using Configure = std::function<void(ServiceSettings&)>;
  // Daily backups are off unless a test asks for them (`keep_backups`, as `serve --keep-backups`).
  explicit TestServer(Configure configure = {}, int keep_backups = 0);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // Stops the service (gracefully) and starts it again on the same data directory.
  void restart();
  void stop();
  int port() const { return port_; }
  std::string url() const;
  const std::filesystem::path& data_dir() const { return data_dir_; }
  app::Service& service() { return *service_; }

  // Paths starting with "/api/" or "/uploads/" are sent as they are; others go under /api/v1.
  Response request(const std::string& method, const std::string& path, const std::optional<json>& body = std::nullopt,
                   const std::string& token = "", const httplib::Headers& headers = {});
  Response get(const std::string& path, const std::string& token = "") { return request("GET", path, std::nullopt, token); }
  Response post(const std::string& path, const json& body, const std::string& token = "") {
    return request("POST", path, body, token);
  }
  Response put(const std::string& path, const json& body, const std::string& token = "") {
    return request("PUT", path, body, token);
  }
  Response patch(const std::string& path, const json& body, const std::string& token = "") {
    return request("PATCH", path, body, token);
  }
  Response del(const std::string& path, const std::string& token = "") { return request("DELETE", path, std::nullopt, token); }
  Response upload(const std::string& path, const std::string& part_name, const std::string& bytes,
                  const std::string& filename, const std::string& content_type, const std::string& token);

  // Fixtures. Each business is created directly through the account rules (known password),
  // then signed in over HTTP.
  Account signInAsOwner();  // business "Test Shop A", created on first use
  Account createBusiness(const std::string& name, const std::string& type = "POS");
  Account signIn(const std::string& email, const std::string& password);  // expects 200
  // A staff member of the owner's business, created over HTTP and signed in.
  Account createStaff(const Account& owner, const std::string& email, const std::map<std::string, bool>& permissions = {},
                      const std::string& role = "SHOP_ATTENDANT", const std::optional<std::string>& branch_id = std::nullopt);

  // Mail sink: every message in the outbox, oldest first; the newest one sent to an address.
  std::vector<json> mails() const;
  std::optional<json> latestMailTo(const std::string& address) const;

 private:
  void start();
  Configure configure_;
  int keep_backups_;
  std::filesystem::path data_dir_;
  std::unique_ptr<app::Service> service_;
  int port_ = 0;
  std::optional<Account> owner_;
  int counter_ = 0;
};

// An HTTP answer as the tests read it: status 0 when none came, body null when it is not JSON.
Response response_of(const httplib::Result& res);

// One request to the service on 127.0.0.1:`port`, as TestServer::request sends it.
Response send_request(int port, const std::string& method, const std::string& path,
                      const std::optional<json>& body = std::nullopt, const std::string& token = "",
                      const httplib::Headers& headers = {});

// Pulls the first run of `digits` consecutive digits out of a text (a code from a mail).
std::string first_code(const std::string& text, std::size_t digits = 6);
// The temporary password in a welcome mail ("…temporary password: XXXX").
std::string mailed_password(const std::string& body);

}  // namespace kudiro::test_support
