// Requests made to break the service, against every route of its table: the service answers each
// with a JSON 4xx or the route's success (never a 5xx, never no answer), keeps serving an ordinary
// client meanwhile, and its database is sound afterwards. Run under the sanitizers, a crash, an
// overflow or a leak anywhere on the way fails the run too.
//   KUDIRO_HOSTILE_REQUESTS (default 2000) and KUDIRO_HOSTILE_SEED choose the run; bench/hostile/run.sh
//   runs as many as asked.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include "app/seed_demo.hpp"
#include "http/router.hpp"
#include "routes/route_table.hpp"
#include "support/hostile_requests.hpp"
#include "support/raw_connection.hpp"
#include "support/test_server.hpp"

using namespace kudiro;
using namespace kudiro::test_support;

namespace {

std::uint64_t env_number(const char* name, std::uint64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

std::vector<RouteShape> route_table() {
  http::Router router;
  routes::register_all_routes(router);
  std::vector<RouteShape> shapes;
  for (const auto& r : router.routes()) shapes.push_back({http::method_name(r.method), r.segments});
  return shapes;
}

std::string raw_request(const HostileRequest& r, const std::string& token) {
  std::string head = r.method + " " + r.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!token.empty()) head += "Authorization: Bearer " + token + "\r\n";
  if (!r.content_type.empty()) head += "Content-Type: " + r.content_type + "\r\n";
  if (r.send_length) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
  return head + "Connection: close\r\n\r\n" + r.body;
}

// What makes an answer acceptable whatever was asked: a route's success, or a 4xx the page can read.
std::string fault_in(const RawAnswer& a) {
  if (a.status == 0) return "no answer";
  if (a.status >= 500) return "answered " + std::to_string(a.status) + ": " + a.raw_body.substr(0, 300);
  if (a.status < 200) return "answered " + std::to_string(a.status);
  if (a.status >= 400) {
    const auto& b = a.body;
    if (!b.is_object() || b.value("statusCode", 0) != a.status ||
        !(b.contains("message") && (b["message"].is_string() || b["message"].is_array())))
      return "answered " + std::to_string(a.status) + " without the JSON error shape: " + a.raw_body.substr(0, 300);
  } else if (a.header("Content-Type").rfind("application/json", 0) == 0 && a.status != 204 && a.body.is_discarded()) {
    return "answered " + std::to_string(a.status) + " with broken JSON";
  }
  return "";
}

void collect_ids(const json& v, HostileRequests& requests, int depth = 0) {
  if (depth > 6) return;
  if (v.is_object()) {
    for (const auto& [k, item] : v.items()) {
      if ((k == "_id" || k == "id" || k.ends_with("Id")) && item.is_string() && item.get<std::string>().size() == 24)
        requests.learn_id(item.get<std::string>());
      else
        collect_ids(item, requests, depth + 1);
    }
  } else if (v.is_array()) {
    std::size_t n = 0;
    for (const auto& item : v)
      if (n++ < 20) collect_ids(item, requests, depth + 1);
  }
}

std::string integrity_of(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string result = "could not open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

// An ordinary client asking for a signed-in page every fifth of a second while the hostile one runs.
class OrdinaryClient {
 public:
  OrdinaryClient(int port, std::string token) : thread_([this, port, token] {
      while (!done_) {
        auto r = send_request(port, "GET", "/api/v1/auth/me", std::nullopt, token);
        ++asked_;
        if (r.status != 200) ++refused_;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    }) {}
  ~OrdinaryClient() { finish(); }
  void finish() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int asked() const { return asked_; }
  int refused() const { return refused_; }

 private:
  std::atomic<bool> done_{false};
  std::atomic<int> asked_{0}, refused_{0};
  std::thread thread_;
};

}  // namespace

TEST(HostileInput, EveryRouteAnswersHostileRequestsWithJsonAndNeverFails) {
  // Sign-in failures would lock the demo owner out before the run is over.
  TestServer server([](ServiceSettings& s) { s.lockout_threshold = 1 << 30; });
  {
    // The demo shop: real items, sales, debts and staff, so ids in paths find records.
    auto db = server.service().database().acquire();
    mail::OutboxMailer mailer(server.data_dir() / "outbox");
    ASSERT_TRUE(app::seed_demo(*db, mailer, {}, server.data_dir() / "uploads"));
  }
  server.restart();  // the service reads its search copies as it starts
  auto sign_in = [&](const std::string& email, const std::string& password) {
    auto r = send_request(server.port(), "POST", "/api/v1/auth/login", json{{"email", email}, {"password", password}});
    return r.status == 200 ? r.body["data"]["accessToken"].get<std::string>() : std::string();
  };
  std::string owner = sign_in(app::kDemoOwnerEmail, "demo-owner-1");
  std::string cashier = sign_in(app::kDemoCashierEmail, "demo-cashier-1");
  ASSERT_FALSE(owner.empty());
  ASSERT_FALSE(cashier.empty());

  auto count = env_number("KUDIRO_HOSTILE_REQUESTS", 2000);
  auto seed = env_number("KUDIRO_HOSTILE_SEED", 20261216);
  HostileRequests requests(route_table(), field_names_in_sources(KUDIRO_ROUTES_SOURCE_DIR), seed);
  std::mt19937 who(static_cast<unsigned>(seed));
  OrdinaryClient ordinary(server.port(), sign_in(app::kDemoCashierEmail, "demo-cashier-1"));

  std::map<int, int> by_status;
  std::vector<std::string> faults;
  auto started = std::chrono::steady_clock::now();
  for (std::uint64_t i = 0; i < count; ++i) {
    auto request = requests.next(i);
    auto roll = who() % 100;
    std::string token = roll < 75 ? owner : roll < 90 ? cashier : roll < 95 ? "not-a-token" : "";
    auto answer = exchange(server.port(), raw_request(request, token));
    ++by_status[answer.status];
    if (auto fault = fault_in(answer); !fault.empty()) {
      if (faults.size() < 30) faults.push_back(request.method + " " + request.target.substr(0, 120) + " (" + request.kind + "): " + fault);
      if (answer.status == 0 && sign_in(app::kDemoCashierEmail, "demo-cashier-1").empty()) {
        faults.push_back("the service stopped answering");
        break;
      }
    }
    if (answer.status >= 200 && answer.status < 300) collect_ids(answer.body, requests);
    // A hostile request may have signed the owner out (logout, a password change): sign in again.
    if (answer.status == 401 && roll < 75) {
      auto fresh = sign_in(app::kDemoOwnerEmail, "demo-owner-1");
      if (!fresh.empty()) owner = fresh;
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ordinary.finish();

  std::cout << "[hostile] " << count << " requests over " << requests.route_count() << " routes (seed " << seed << ") in "
            << seconds << " s:";
  for (auto [status, n] : by_status) std::cout << " " << status << "×" << n;
  std::cout << "; ordinary client: " << ordinary.asked() << " asked, " << ordinary.refused() << " refused" << std::endl;
  for (const auto& f : faults) ADD_FAILURE() << f;
  EXPECT_GT(ordinary.asked(), 0);
  EXPECT_EQ(ordinary.refused(), 0);
  EXPECT_EQ(send_request(server.port(), "GET", "/api/v1/auth/me", std::nullopt, owner).status, 200);

  server.stop();
  EXPECT_EQ(integrity_of(server.data_dir() / "kudiro.sqlite3"), "ok");
}
