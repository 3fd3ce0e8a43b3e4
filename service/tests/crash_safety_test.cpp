// The service killed outright (SIGKILL: no chance to finish anything) while eight tills sell,
// again and again on one data folder: whatever it answered 201 is there after each restart,
// with its stock and its debt, and nothing half-written is left.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <random>
#include <set>

#include "sale_load.hpp"

using namespace kudiro::sale_load;
using kudiro::test_support::run_service_command;
using kudiro::test_support::TempDir;

namespace {

constexpr int kRounds = 20;
constexpr int kWriters = 8;

const std::vector<std::string> kServeArgs{"--keep-backups", "0", "--threads", "12"};

std::string integrity_of(const std::filesystem::path& database) {
  sqlite3* db = nullptr;
  std::string answer = "cannot open";
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
      answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return answer;
}

// The books as the service keeps them must be exactly the sum of the sales booked: each
// booked sale's stock taken once, one receivable per sale that owes, no sale without its parts.
void expect_books_match(const ServedProcess& served, const Till& till, const std::map<std::string, Sent>& booked,
                        int round) {
  auto sales = all_pages(served, "/sales", till.token);
  std::set<std::string> listed;
  for (const auto& s : sales) listed.insert(s["_id"].get<std::string>());
  std::set<std::string> expected;
  std::map<std::string, double> pieces;
  double owed = 0;
  int owing = 0;
  for (const auto& [key, s] : booked) {
    expected.insert(s.id);
    for (const auto& [item, n] : s.pieces) pieces[item] += n;
    if (s.owes()) ++owing, owed += s.balance;
  }
  EXPECT_EQ(listed, expected) << "round " << round << ": the sales on the books are not the sales booked";
  for (const auto& item : till.items) {
    auto res = served.request("GET", "/inventory/" + item, std::nullopt, till.token);
    ASSERT_EQ(res.status, 200) << res.raw;
    EXPECT_DOUBLE_EQ(data_of(res.body)["totalQuantity"].get<double>(), kOpeningPieces - pieces[item])
        << "round " << round << ": stock of " << item;
  }
  auto debts = all_pages(served, "/debts?type=RECEIVABLE", till.token);
  double recorded = 0;
  for (const auto& d : debts) recorded += d["remainingAmount"].get<double>();
  EXPECT_EQ(static_cast<int>(debts.size()), owing) << "round " << round;
  EXPECT_NEAR(recorded, owed, 0.001) << "round " << round;
}

}  // namespace

TEST(CrashSafety, SigkillDuringEightWritersLosesNothingAnswered) {
  TempDir data("kudiro-crash-");
  ASSERT_EQ(run_service_command({"create-business", "--data", data.path.string(), "--name", "Crash Shop", "--type", "POS",
                                 "--owner-email", "owner@crash.test", "--owner-password", "crash-owner-1"})
                .status,
            0);
  auto served = std::make_unique<ServedProcess>(data.path, kServeArgs);
  ASSERT_GT(served->port(), 0);
  const Till till = stock_the_till(*served, served->sign_in("owner@crash.test", "crash-owner-1"));

  std::mt19937 rng(20261216);
  std::map<std::string, Sent> booked;  // key → the one sale it booked
  for (int round = 0; round < kRounds; ++round) {
    std::vector<Sent> rung;
    {
      SaleLoad load(*served, till, "r" + std::to_string(round), static_cast<unsigned>(round));
      load.start(kWriters);
      // The kill lands while the writers are busy, after a varying number of answers.
      ASSERT_TRUE(load.wait_for_answers(4 + static_cast<int>(rng() % 24))) << "round " << round;
      served->kill_now();
      rung = load.stop();
    }
    served = std::make_unique<ServedProcess>(data.path, kServeArgs);
    ASSERT_GT(served->port(), 0) << "round " << round << ": the service did not start again";

    int answered = 0;
    for (auto& s : rung) {
      if (s.status == 201) {
        ++answered;
        auto found = served->request("GET", "/sales/" + s.id, std::nullopt, till.token);
        ASSERT_EQ(found.status, 200) << "round " << round << ": sale " << s.invoice << " answered 201 is gone";
        EXPECT_EQ(data_of(found.body)["invoiceNo"], s.invoice);
        EXPECT_DOUBLE_EQ(data_of(found.body)["totalAmount"].get<double>(), s.total);
        // The till that never saw the answer sends it again: the same sale, not a second one.
        auto again = send(*served, till, s);
        EXPECT_EQ(again.status, 201) << again.raw;
        EXPECT_EQ(again.header("Idempotent-Replayed"), "true");
        EXPECT_EQ(data_of(again.body)["_id"], s.id) << "round " << round << ": key " << s.key << " booked twice";
      } else {
        // Cut off mid-flight: it may or may not have been booked. Sent again, it is booked once.
        ASSERT_TRUE(s.status == 0 || s.status == 503) << s.status;
        auto again = send(*served, till, s);
        ASSERT_EQ(again.status, 201) << again.raw;
        s.id = data_of(again.body)["_id"].get<std::string>();
      }
      booked[s.key] = s;
    }
    EXPECT_GE(answered, 4);
    expect_books_match(*served, till, booked, round);
    if (HasFatalFailure() || HasFailure()) break;
  }
  EXPECT_EQ(served->stop(), 0);
  EXPECT_EQ(integrity_of(data.path / "kudiro.sqlite3"), "ok");
}
