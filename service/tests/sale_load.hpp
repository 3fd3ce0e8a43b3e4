#pragma once
// Tills selling at once against a kudiro-service child process: each writer thread rings sales
// (mixed units, cash, bank, partial and debt) under its own Idempotency-Keys and keeps what it
// was answered, so a test can hold the service to every answer after a crash or a restore.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/service_process.hpp"

namespace kudiro::sale_load {

using nlohmann::json;
using test_support::Response;
using test_support::ServedProcess;

constexpr double kPiecesPerCarton = 24;
constexpr double kCartonPrice = 6000;
constexpr double kPiecePrice = 300;
constexpr double kOpeningPieces = 24 * 100000 + 100000;

inline json data_of(const json& body) { return body.is_object() && body.contains("data") ? body["data"] : body; }

// A shop's selling setup: the owner's token, the branch and three items sold by carton and piece.
struct Till {
  std::string token, branch;
  std::vector<std::string> items;
};

inline Till stock_the_till(const ServedProcess& served, const std::string& token) {
  Till till{token, "", {}};
  auto branches = data_of(served.request("GET", "/branches", std::nullopt, token).body);
  till.branch = branches.at(0)["_id"].get<std::string>();
  for (int i = 0; i < 3; ++i) {
    auto res = served.request("POST", "/inventory",
                              json{{"name", "Load item " + std::to_string(i)}, {"branchId", till.branch},
                                   {"quantityInCarton", 100000}, {"itemsPerCarton", kPiecesPerCarton},
                                   {"quantityInPiece", 100000}, {"sellingPricePerCarton", kCartonPrice},
                                   {"sellingPricePerPiece", kPiecePrice}},
                              token);
    EXPECT_EQ(res.status, 201) << res.raw;
    till.items.push_back(data_of(res.body)["_id"].get<std::string>());
  }
  return till;
}

// One sale as rung: its key and body, what the service answered (0: no answer), and what it
// should do to the books.
struct Sent {
  std::string key;
  json body;
  int status = 0;
  std::string id, invoice;
  double total = 0, balance = 0;
  std::map<std::string, double> pieces;  // item id → pieces taken
  bool owes() const { return balance > 0; }
};

inline Sent ring(const Till& till, const std::string& key, std::mt19937& rng) {
  Sent s;
  s.key = key;
  std::vector<std::string> items = till.items;
  std::shuffle(items.begin(), items.end(), rng);
  const double quantities[] = {1, 2, 0.5, 1.25};
  json lines = json::array();
  int count = 1 + static_cast<int>(rng() % 3);
  for (int i = 0; i < count; ++i) {
    bool carton = rng() % 2 == 0;
    double q = quantities[rng() % 4];
    double price = carton ? kCartonPrice : kPiecePrice;
    lines.push_back({{"itemId", items[i]}, {"quantity", q}, {"packageType", carton ? "carton" : "piece"},
                     {"sellingPrice", price}, {"discount", 0}});
    s.total += q * price;
    s.pieces[items[i]] += carton ? q * kPiecesPerCarton : q;
  }
  const char* methods[] = {"cash", "bank", "partial", "debt"};
  std::string method = methods[rng() % 4];
  s.body = {{"items", lines},          {"paymentMethod", method},   {"isSplitPayment", false},
            {"branchId", till.branch}, {"customerEmail", ""},       {"globalDiscount", 0},
            {"customerType", "NORMAL"}, {"saveAsCustomer", false}, {"customerName", "Walk-in Customer"},
            {"customerPhone", ""}};
  if (method == "partial" || method == "debt") {
    s.body["customerName"] = "Ada Obi";
    s.body["customerPhone"] = "08012345678";
  }
  if (method == "partial") {
    double paid = std::floor(s.total / 3);
    s.body["amountPaid"] = paid;
    s.balance = s.total - paid;
  } else if (method == "debt") {
    s.balance = s.total;
  }
  return s;
}

inline Response send(const ServedProcess& served, const Till& till, const Sent& s) {
  return served.request("POST", "/sales", s.body, till.token, {{"Idempotency-Key", s.key}});
}

// Writers that ring until told to stop or until the service stops answering.
class SaleLoad {
 public:
  SaleLoad(const ServedProcess& served, const Till& till, std::string tag, unsigned seed)
      : served_(served), till_(till), tag_(std::move(tag)), seed_(seed) {}
  ~SaleLoad() { stop(); }

  void start(int writers) {
    for (int w = 0; w < writers; ++w) threads_.emplace_back([this, w] { write(w); });
  }
  // Waits until at least `count` sales were answered 201 (false if the writers all ended first).
  bool wait_for_answers(int count) {
    while (answered_.load() < count) {
      if (ended_.load() == static_cast<int>(threads_.size())) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  int answered() const { return answered_.load(); }
  // Every sale answered 201 so far.
  std::vector<Sent> booked() const {
    std::lock_guard lock(mutex_);
    std::vector<Sent> out;
    for (const auto& s : sent_)
      if (s.status == 201) out.push_back(s);
    return out;
  }
  // Stops the writers (they finish the sale in hand) and hands back everything rung.
  std::vector<Sent> stop() {
    stopping_ = true;
    for (auto& t : threads_)
      if (t.joinable()) t.join();
    std::lock_guard lock(mutex_);
    return sent_;
  }

 private:
  void write(int w) {
    std::mt19937 rng(seed_ * 131 + static_cast<unsigned>(w));
    for (int i = 0; !stopping_; ++i) {
      auto s = ring(till_, tag_ + "-w" + std::to_string(w) + "-" + std::to_string(i), rng);
      auto res = send(served_, till_, s);
      s.status = res.status;
      if (res.status == 201) {
        auto sale = data_of(res.body);
        s.id = sale["_id"].get<std::string>();
        s.invoice = sale["invoiceNo"].get<std::string>();
        ++answered_;
      }
      {
        std::lock_guard lock(mutex_);
        sent_.push_back(s);
      }
      if (res.status == 0) break;  // the service is gone
    }
    ++ended_;
  }

  const ServedProcess& served_;
  const Till& till_;
  std::string tag_;
  unsigned seed_;
  std::vector<std::thread> threads_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> answered_{0};
  std::atomic<int> ended_{0};
  mutable std::mutex mutex_;
  std::vector<Sent> sent_;
};

// Every record of a paged list (`limit` 100 a page).
inline std::vector<json> all_pages(const ServedProcess& served, const std::string& path, const std::string& token) {
  std::vector<json> rows;
  for (int page = 1;; ++page) {
    auto sep = path.find('?') == std::string::npos ? "?" : "&";
    auto res = served.request("GET", path + sep + "page=" + std::to_string(page) + "&limit=100", std::nullopt, token);
    EXPECT_EQ(res.status, 200) << res.raw;
    if (res.status != 200) return rows;
    for (const auto& r : res.body["data"]) rows.push_back(r);
    if (page >= res.body["meta"]["lastPage"].get<int>()) return rows;
  }
}

}  // namespace kudiro::sale_load
