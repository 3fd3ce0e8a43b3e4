/*
 * Test helpers for money features on a `TestServer`. They write holder-directory rows straight to
 * the database, register referred businesses over HTTP, record commissions, and run a fake
 * account-lookup HTTP server. `give_earnings` chains `code_of`, `register_referred` and `record`
 * in that order, since the commissions name businesses registered with the referrer's code.
 * `FakeLookupProvider` serves on its own thread and records each request under a mutex for the
 * test to read.
 */
#pragma once
// Shared by the referral, wallet and payment-method tests: a referrer with earnings, the local
// holder directory, and a fake holder-lookup provider on loopback.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "domain/clock.hpp"
#include "domain/referrals.hpp"
#include "storage/wallet_store.hpp"
#include "support/test_server.hpp"

namespace kudiro::test_support {

inline void add_directory_entry(TestServer& server, const std::string& bank, const std::string& number,
                                const std::string& name) {
  // The acquired connection is held only for this call; the entry is stamped with the current
  // time.
  auto db = server.service().database().acquire();
  storage::put_directory_entry(*db, bank, number, name, domain::now_iso());
}

// Registers a business over HTTP with the referrer's code; answers the registration.
inline Response register_referred(TestServer& server, const std::string& name, const std::string& owner_email,
                                  const std::string& code) {
  json body{{"businessName", name},     {"businessEmail", owner_email}, {"businessPhone", "+234 800 000 0001"},
            {"businessType", "POS"},    {"ownerName", name + " Owner"}, {"ownerEmail", owner_email}};
  // An empty code leaves the field out entirely rather than sending an empty string.
  if (!code.empty()) body["referralCode"] = code;
  return server.post("/business/register", body);
}

inline std::string code_of(TestServer& server, const Account& account) {
  // If the reply has no string `code`, converting it to `std::string` throws.
  return server.get("/referrals/code", account.access_token).body["code"];
}

inline storage::CommissionRow record(TestServer& server, const Account& referrer, const std::string& business,
                                     double amount, bool on_hold = false) {
  auto db = server.service().database().acquire();
  return domain::record_commission(*db, {referrer.email, business, "PREMIUM_MONTHLY", amount, on_hold});
}

// A referrer whose two referred businesses paid: `available` split over them, plus 7,500 on hold.
inline void give_earnings(TestServer& server, const Account& referrer, double available) {
  auto code = code_of(server, referrer);
  // The counter plus the server's port makes each mailbox unique across calls and across servers
  // in one process.
  static std::atomic<int> counter{0};
  auto n = std::to_string(++counter) + "-" + std::to_string(server.port());
  for (auto [name, mailbox] : {std::pair{"Paying One", "one"}, std::pair{"Paying Two", "two"}, std::pair{"Held Three", "three"}})
    EXPECT_EQ(register_referred(server, name, std::string(mailbox) + "-" + n + "@ref.test", code).status, 201);
  // The two amounts always add up to `available`; for example 15000 splits into 7500 and 7500.
  record(server, referrer, "Paying One", available / 2);
  record(server, referrer, "Paying Two", available - available / 2);
  record(server, referrer, "Held Three", 7500, true);
}

// Answers GET {path}?bankCode=&accountNumber= with {accountName} for the accounts it knows,
// 404 for others, and 500 for account 5000000000. Remembers what it was sent.
class FakeLookupProvider {
 public:
  explicit FakeLookupProvider(std::map<std::string, std::string> known) : known_(std::move(known)) {
    server_.Get("/lookup", [this](const httplib::Request& req, httplib::Response& res) {
      // Both lists are appended under one lock, so the same index in each belongs to the same
      // request.
      auto number = req.get_param_value("accountNumber");
      {
        std::lock_guard lock(mutex_);
        authorizations_.push_back(req.get_header_value("Authorization"));
        asked_.push_back(req.get_param_value("bankCode") + ":" + number);
      }
      // This account fails with 500 before the known-accounts lookup, even if it is listed.
      if (number == "5000000000") {
        res.status = 500;
        return;
      }
      // Keys take the form `bank:number`, which must match the map given to the constructor.
      auto it = known_.find(req.get_param_value("bankCode") + ":" + number);
      if (it == known_.end()) {
        res.status = 404;
        res.set_content(R"({"message":"no such account"})", "application/json");
        return;
      }
      res.set_content(json{{"accountName", it->second}}.dump(), "application/json");
    });
    // Binds a free loopback port and serves on a separate thread. The loop below waits until the
    // server is running, so `url()` works as soon as construction ends.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // `stop()` must come first: `listen_after_bind` returns only once the server is stopped, so
  // `join()` alone would block.
  ~FakeLookupProvider() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/lookup"; }
  // Returns a copy taken under the lock, since the server thread may append while the test reads.
  std::vector<std::string> authorizations() {
    std::lock_guard lock(mutex_);
    return authorizations_;
  }
  std::vector<std::string> asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  std::map<std::string, std::string> known_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> authorizations_, asked_;
};

}  // namespace kudiro::test_support
