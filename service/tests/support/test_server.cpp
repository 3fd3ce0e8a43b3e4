/*
 * Runs the service in-process for tests. Each TestServer gets a fresh temporary data folder and,
 * on the PostgreSQL run, a TestDatabase registered under that folder, then starts app::Service on
 * an ephemeral loopback port. Every request goes through send_request, which builds a one-off
 * httplib client and turns the answer into a Response through response_of. Fixtures create
 * businesses directly through the domain rules on a pooled connection, then sign in over HTTP, so
 * tokens come from the real login. Mail is read back from the JSON files in the data folder's
 * outbox.
 */
#include "support/test_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>

#include "domain/accounts.hpp"
#include "support/test_database.hpp"

namespace kudiro::test_support {
namespace {

// Loops until create_directory reports that it made a new folder, so an existing folder is never
// reused; joining two random numbers makes clashes unlikely.
std::filesystem::path fresh_dir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto dir = base / ("kudiro-service-test-" + std::to_string(rd()) + std::to_string(rd()));
    if (std::filesystem::create_directory(dir)) return dir;
  }
}

// The PostgreSQL run's database of each server, by its data folder: made with the server, kept
// over restarts, dropped with it.
std::mutex databases_mutex;
std::map<std::filesystem::path, std::unique_ptr<TestDatabase>> databases;

// Returns an empty string when the folder has no entry, as on every SQLite run, which leaves the
// settings as they are for SQLite.
std::string database_url_of(const std::filesystem::path& data_dir) {
  std::lock_guard lock(databases_mutex);
  auto it = databases.find(data_dir);
  return it == databases.end() ? std::string() : it->second->url();
}

}  // namespace

// The database is made before start(), so the first start already finds its URL in the map;
// TestDatabase is built outside the lock, so its CREATE DATABASE retries hold up no other server's
// lookup.
TestServer::TestServer(Configure configure, int keep_backups)
    : configure_(std::move(configure)), keep_backups_(keep_backups), data_dir_(fresh_dir()) {
  if (testing_on_postgres()) {
    auto database = std::make_unique<TestDatabase>();
    std::lock_guard lock(databases_mutex);
    databases[data_dir_] = std::move(database);
  }
  start();
}

// The TestDatabase is moved out of the map under the lock, but it is destroyed only when
// `database` leaves scope at the end, so its DROP runs after the lock is released. On SQLite there
// is no entry, and the early return ends the destructor.
TestServer::~TestServer() {
  stop();
  std::error_code ignored;
  std::filesystem::remove_all(data_dir_, ignored);
  std::unique_ptr<TestDatabase> database;
  {
    std::lock_guard lock(databases_mutex);
    auto it = databases.find(data_dir_);
    if (it == databases.end()) return;
    database = std::move(it->second);
    databases.erase(it);
  }
}

// Test defaults are set first and configure_ runs last, so a test can override any setting. Port 0
// lets the service bind a free port, and port_ takes the port that start() returns; restart()
// reuses the same folder and database URL.
void TestServer::start() {
  ServiceSettings s;
  s.data_dir = data_dir_;
  s.listen_host = "127.0.0.1";
  s.listen_port = 0;
  s.threads = 8;
  s.database_url = database_url_of(data_dir_);
  if (configure_) configure_(s);
  service_ = std::make_unique<app::Service>(s);
  service_->keep_backups(keep_backups_);
  port_ = service_->start();
}

void TestServer::stop() {
  if (service_) service_->stop();
  service_.reset();
}

void TestServer::restart() {
  stop();
  start();
}

std::string TestServer::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

Response TestServer::request(const std::string& method, const std::string& path, const std::optional<json>& body,
                             const std::string& token, const httplib::Headers& extra) {
  return send_request(port_, method, path, body, token, extra);
}

Response response_of(const httplib::Result& res) {
  Response out;
  if (!res) return out;
  out.status = res->status;
  out.raw = res->body;
  out.headers = res->headers;
  out.body = json::parse(res->body, nullptr, false);
  if (out.body.is_discarded()) out.body = nullptr;
  return out;
}

// For example, "/auth/login" is sent as "/api/v1/auth/login", while "/uploads/x.png" is sent
// unchanged. A method not in the list leaves res as its initial error, which response_of reports
// as status 0.
Response send_request(int port, const std::string& method, const std::string& path, const std::optional<json>& body,
                      const std::string& token, const httplib::Headers& extra) {
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(30, 0);
  std::string full = path.rfind("/api/", 0) == 0 || path.rfind("/uploads/", 0) == 0 ? path : "/api/v1" + path;
  httplib::Headers headers = extra;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  // GET, DELETE and OPTIONS ignore the payload; the other methods send it as application/json, or
  // an empty string when there is no body.
  std::string payload = body ? body->dump() : std::string();
  httplib::Result res{nullptr, httplib::Error::Unknown};
  if (method == "GET") res = client.Get(full, headers);
  else if (method == "POST") res = client.Post(full, headers, payload, "application/json");
  else if (method == "PUT") res = client.Put(full, headers, payload, "application/json");
  else if (method == "PATCH") res = client.Patch(full, headers, payload, "application/json");
  else if (method == "DELETE") res = client.Delete(full, headers);
  else if (method == "OPTIONS") res = client.Options(full, headers);
  return response_of(res);
}

// Unlike request, this always puts the path under /api/v1, and it sends the bytes as a single
// multipart part.
Response TestServer::upload(const std::string& path, const std::string& part_name, const std::string& bytes,
                            const std::string& filename, const std::string& content_type, const std::string& token) {
  httplib::Client client("127.0.0.1", port_);
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  httplib::MultipartFormDataItems items{{part_name, bytes, filename, content_type}};
  auto res = client.Post("/api/v1" + path, headers, items);
  return response_of(res);
}

// Uses EXPECT rather than ASSERT so the test carries on; if the login is refused, the account
// holds only the email and password.
Account TestServer::signIn(const std::string& email, const std::string& password) {
  auto res = post("/auth/login", {{"email", email}, {"password", password}});
  EXPECT_EQ(res.status, 200) << res.raw;
  Account a;
  a.email = email;
  a.password = password;
  if (res.status != 200) return a;
  const auto& d = res.body["data"];
  a.access_token = d["accessToken"];
  a.refresh_token = d["refreshToken"];
  a.user = d["user"];
  a.user_id = a.user["_id"];
  a.business_id = a.user["businessId"];
  return a;
}

Account TestServer::createBusiness(const std::string& name, const std::string& type) {
  ++counter_;
  std::string slug = "b" + std::to_string(counter_) + "-" + std::to_string(port_);
  domain::NewBusiness in;
  in.business_name = name;
  in.business_email = "shop-" + slug + "@test.kudiro";
  in.business_phone = "+234 800 000 " + std::to_string(1000 + counter_);
  in.business_address = "1 Market Road";
  in.business_type = type;
  in.owner_name = name + " Owner";
  in.owner_email = "owner-" + slug + "@test.kudiro";
  in.owner_password = "owner-password-" + std::to_string(counter_);
  {
    // The pooled connection is held only within this block, so it is back in the pool before the
    // HTTP sign-in.
    auto db = service_->database().acquire();
    // The mail sink is not used: the password is chosen here.
    struct NoMail : mail::Mailer {
      void send(const mail::MailMessage&) override {}
    } no_mail;
    domain::register_business(*db, no_mail, in);
  }
  return signIn(in.owner_email, in.owner_password);
}

Account TestServer::signInAsOwner() {
  if (!owner_) owner_ = createBusiness("Test Shop A");
  // Sign in afresh each time so a test may spend or expire its tokens freely.
  return signIn(owner_->email, owner_->password);
}

Account TestServer::createStaff(const Account& owner, const std::string& email,
                                const std::map<std::string, bool>& permissions, const std::string& role,
                                const std::optional<std::string>& branch_id) {
  // The password is built here so the sign-in at the end knows it; when no branch is given, an
  // empty branchId is sent.
  std::string password = "staff-password-" + std::to_string(++counter_);
  json body{{"name", "Staff " + email}, {"email", email}, {"phone", "+234 800 111 2222"},
            {"password", password},     {"role", role},   {"branchId", branch_id ? *branch_id : ""}};
  auto res = post("/users", body, owner.access_token);
  EXPECT_EQ(res.status, 201) << res.raw;
  if (!permissions.empty()) {
    json perms = json::object();
    for (const auto& [k, v] : permissions) perms[k] = v;
    auto id = res.body["data"]["_id"].get<std::string>();
    auto p = patch("/users/" + id + "/permissions", {{"permissions", perms}}, owner.access_token);
    EXPECT_EQ(p.status, 200) << p.raw;
  }
  return signIn(email, password);
}

// A missing outbox gives an empty list. Only .json files whose names do not start with a dot are
// read, sorted by file name; a file that is not valid JSON makes json::parse throw.
std::vector<json> TestServer::mails() const {
  std::vector<std::filesystem::path> files;
  auto dir = data_dir_ / "outbox";
  if (std::filesystem::exists(dir))
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".json" && e.path().filename().string()[0] != '.') files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<json> out;
  for (const auto& f : files) {
    std::ifstream in(f);
    out.push_back(json::parse(in));
  }
  return out;
}

std::optional<json> TestServer::latestMailTo(const std::string& address) const {
  auto all = mails();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)["to"] == address) return *it;
  return std::nullopt;
}

// Matches a run of exactly `digits` digits and skips longer runs whole. With 6, "ref 1234567, code
// 482913" skips 1234567 (n is 7) and returns "482913"; if there is no such run, the result is
// empty.
std::string first_code(const std::string& text, std::size_t digits) {
  for (std::size_t i = 0; i + digits <= text.size(); ++i) {
    std::size_t n = 0;
    while (i + n < text.size() && std::isdigit(static_cast<unsigned char>(text[i + n]))) ++n;
    if (n == digits) return text.substr(i, digits);
    i += n;
  }
  return {};
}

// The password runs to the next space or newline, or to the end of the body: "…temporary password:
// Ab12Cd\n" gives "Ab12Cd".
std::string mailed_password(const std::string& body) {
  const std::string marker = "temporary password: ";
  auto at = body.find(marker);
  if (at == std::string::npos) return {};
  auto start = at + marker.size();
  auto end = body.find_first_of(" \n", start);
  return body.substr(start, end - start);
}

}  // namespace kudiro::test_support
