// The earnings wallet over HTTP: balances from commissions and requests, the withdrawal checks
// under concurrent requests, payout accounts per user, and the holder lookup seam.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "domain/wallet.hpp"
#include "money_fixture.hpp"

using namespace kudiro;
using namespace kudiro::test_support;

namespace {

void save_payout(TestServer& server, const Account& a, const std::string& number = "0123456789") {
  add_directory_entry(server, "058", number, "PAYOUT HOLDER");
  auto res = server.put("/wallet/bank-details", {{"bankCode", "058"}, {"accountNumber", number}}, a.access_token);
  ASSERT_EQ(res.status, 200) << res.raw;
}

// The balance route answers with its fields at the top level, not under "data" as the withdrawals
// list does, so callers index the body directly.
json balance(TestServer& server, const Account& a) { return server.get("/wallet/balance", a.access_token).body; }

}  // namespace

TEST(Wallet, BalanceFollowsCommissionsAndWithdrawalsAndARejectionGivesTheAmountBack) {
  TestServer server;
  auto owner = server.signInAsOwner();
  // A freshly signed-in owner starts with no balance, is not eligible, and has no payout account.
  auto fresh = balance(server, owner);
  EXPECT_EQ(fresh["availableBalance"], 0);
  EXPECT_EQ(fresh["isEligible"], false);
  EXPECT_TRUE(fresh["bankDetails"].is_null());

  // The counts below show the earnings split into 45000 available and 7500 on hold. The summary's
  // totalEarned of 52500 is 45000 + 7500, so the held commission counts as earned but not as
  // available.
  give_earnings(server, owner, 45000);
  save_payout(server, owner);
  auto first = server.post("/wallet/withdraw", {{"amount", 10000}}, owner.access_token);
  ASSERT_EQ(first.status, 201) << first.raw;
  EXPECT_EQ(first.body["data"]["status"], "PENDING");
  EXPECT_EQ(first.body["data"]["bankDetails"]["accountName"], "PAYOUT HOLDER");
  // This second request is allowed while the first is still PENDING, so pending withdrawals do not
  // block new ones.
  ASSERT_EQ(server.post("/wallet/withdraw", {{"amount", 5000}}, owner.access_token).status, 201);

  auto b = balance(server, owner);
  // 45000 − 10000 − 5000 = 30000: the amount is taken off when the withdrawal is requested, not
  // when it is settled.
  EXPECT_EQ(b["availableBalance"], 30000);
  EXPECT_EQ(b["onHoldBalance"], 7500);
  EXPECT_EQ(b["payingReferralCount"], 2);  // the held one has not paid
  EXPECT_EQ(b["isEligible"], true);
  EXPECT_EQ(b["bankDetails"]["accountNumber"], "0123456789");
  EXPECT_EQ(server.get("/commissions/summary", owner.access_token).body["totalEarned"], 52500);

  // Settlement goes straight through the domain call on a connection acquired from the service,
  // not over HTTP.
  auto db = server.service().database().acquire();
  domain::settle_withdrawal(*db, first.body["data"]["_id"], "COMPLETED");
  // Completing the 10000 withdrawal leaves the balance at 30000, because that amount already left
  // at request time.
  EXPECT_EQ(balance(server, owner)["availableBalance"], 30000);
  auto list = server.get("/wallet/withdrawals", owner.access_token).body["data"];
  ASSERT_EQ(list.size(), 2u);
  // The test does not rely on the list's order, so it picks whichever withdrawal is still PENDING.
  std::string pending = list[0]["status"] == "PENDING" ? list[0]["_id"] : list[1]["_id"];
  domain::settle_withdrawal(*db, pending, "REJECTED");
  // Rejecting the pending 5000 gives it back: 30000 + 5000 = 35000.
  EXPECT_EQ(balance(server, owner)["availableBalance"], 35000);
  // A withdrawal that is already settled cannot be settled again under a different status.
  EXPECT_THROW(domain::settle_withdrawal(*db, pending, "COMPLETED"), http::ApiError);
}

TEST(Wallet, WithdrawalChecksRunOnTheServiceInOrder) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto idle = server.createBusiness("Shop Idle");
  // The idle business gets a payout account, so its refusal comes from the referral check and not
  // from the missing-details check.
  save_payout(server, idle);
  EXPECT_EQ(server.post("/wallet/withdraw", {{"amount", 1000}}, idle.access_token).body["message"],
            "You need at least one paying referral before you can withdraw.");

  give_earnings(server, owner, 30000);
  struct Case {
    // Held as json so that the cases can send null and a string as well as numbers.
    json amount;
    bool with_account;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {1000, false, "Add your bank details first."},
      {999, true, "Minimum withdrawal is ₦1,000."},
      {nullptr, true, "Minimum withdrawal is ₦1,000."},
      {"5000", true, "Minimum withdrawal is ₦1,000."},
      {30001, true, "Amount exceeds available balance."},
      {1000, true, nullptr},
      {29000, true, nullptr},  // exactly what is left
      {1000, true, "Amount exceeds available balance."},
  };
  for (const auto& c : cases) {
    // The payout account is saved lazily when the first case that needs one comes up. The first
    // case therefore runs without one, and the account is saved only once because bankDetails is
    // non-null from then on.
    if (c.with_account && balance(server, owner)["bankDetails"].is_null()) save_payout(server, owner);
    auto res = server.post("/wallet/withdraw", {{"amount", c.amount}}, owner.access_token);
    if (c.refusal) {
      EXPECT_EQ(res.status, 400) << c.amount;
      EXPECT_EQ(res.body["message"], c.refusal) << c.amount;
    } else {
      EXPECT_EQ(res.status, 201) << c.amount << ": " << res.raw;
    }
  }
  // 30000 − 1000 − 29000 = 0.
  EXPECT_EQ(balance(server, owner)["availableBalance"], 0);
}

TEST(Wallet, ParallelWithdrawalsNeverOverdraw) {
  TestServer server;
  auto owner = server.signInAsOwner();
  give_earnings(server, owner, 30000);
  save_payout(server, owner);
  std::atomic<int> accepted{0}, refused{0};
  std::vector<std::thread> threads;
  // All ten threads share the server and the owner's token by reference, and the counters are
  // atomic because the threads increment them concurrently.
  for (int i = 0; i < 10; ++i)
    threads.emplace_back([&] {
      auto res = server.post("/wallet/withdraw", {{"amount", 5000}}, owner.access_token);
      if (res.status == 201) ++accepted;
      else if (res.status == 400 && res.body["message"] == "Amount exceeds available balance.") ++refused;
    });
  for (auto& t : threads) t.join();
  // 30000 / 5000 = 6 withdrawals fit, and the remaining 4 of the 10 must be refused.
  EXPECT_EQ(accepted.load(), 6);
  EXPECT_EQ(refused.load(), 4);
  EXPECT_EQ(balance(server, owner)["availableBalance"], 0);
  // Refused requests leave no withdrawal record behind.
  EXPECT_EQ(server.get("/wallet/withdrawals", owner.access_token).body["data"].size(), 6u);
}

TEST(Wallet, PayoutAccountsBelongToEachUserAndTheHolderIsTheServices) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto cashier = server.createStaff(owner, "cashier@wallet.test", {{"create_sales", true}});
  add_directory_entry(server, "058", "0123456789", "ADA OWNER");
  add_directory_entry(server, "057", "1234567890", "CHIDI CASHIER");

  // The request also sends its own bankName and accountName, but the service ignores both. It
  // fills the name from the directory entry and the bank name from the bank code.
  auto mine = server.put("/wallet/bank-details",
                         {{"bankCode", "058"}, {"accountNumber", "0123456789"}, {"bankName", "Fake Bank"},
                          {"accountName", "SOMEONE ELSE"}},
                         owner.access_token);
  ASSERT_EQ(mine.status, 200) << mine.raw;
  EXPECT_EQ(mine.body["data"]["accountName"], "ADA OWNER");
  EXPECT_EQ(mine.body["data"]["bankName"], "Guaranty Trust Bank");
  ASSERT_EQ(server.put("/wallet/bank-details", {{"bankCode", "057"}, {"accountNumber", "1234567890"}},
                       cashier.access_token).status, 200);
  // The cashier's save did not touch the owner's details, because payout accounts are kept per
  // user.
  EXPECT_EQ(balance(server, owner)["bankDetails"]["accountName"], "ADA OWNER");
  EXPECT_EQ(server.get("/wallet/bank-details", cashier.access_token).body["data"]["accountName"], "CHIDI CASHIER");

  // No directory entry exists for 9999999999 and no provider is configured, so the lookup fails.
  auto unknown = server.put("/wallet/bank-details", {{"bankCode", "058"}, {"accountNumber", "9999999999"}},
                            owner.access_token);
  EXPECT_EQ(unknown.status, 400);
  EXPECT_EQ(unknown.body["message"], "Account not found.");
  // A refused save leaves the earlier payout account in place.
  EXPECT_EQ(balance(server, owner)["bankDetails"]["accountNumber"], "0123456789");

  // After a restart and a new sign-in the details are still there, so they are persisted and not
  // kept in memory.
  server.restart();
  auto again = server.signInAsOwner();
  EXPECT_EQ(balance(server, again)["bankDetails"]["accountName"], "ADA OWNER");
}

TEST(Wallet, LookupAsksTheDirectoryThenTheProviderWithItsToken) {
  // The fake provider's map is keyed as "bankCode:accountNumber", which is the same form asked()
  // records.
  FakeLookupProvider provider(std::map<std::string, std::string>{{"044:0690000031", "PROVIDER NAME"}});
  TestServer server([&](ServiceSettings& s) {
    s.account_lookup_url = provider.url();
    s.account_lookup_token = "lookup-secret";
  });
  auto owner = server.signInAsOwner();
  add_directory_entry(server, "058", "0123456789", "DIRECTORY NAME");
  auto resolve = [&](const std::string& bank, const std::string& number) {
    return server.get("/wallet/resolve-account?bankCode=" + bank + "&accountNumber=" + number, owner.access_token);
  };
  // A directory hit is answered without asking the provider at all.
  EXPECT_EQ(resolve("058", "0123456789").body["account_name"], "DIRECTORY NAME");
  EXPECT_TRUE(provider.asked().empty());

  auto found = resolve("044", "0690000031");
  EXPECT_EQ(found.status, 200);
  EXPECT_EQ(found.body["account_name"], "PROVIDER NAME");
  ASSERT_EQ(provider.authorizations().size(), 1u);
  // The configured token goes out as a Bearer Authorization header.
  EXPECT_EQ(provider.authorizations()[0], "Bearer lookup-secret");
  EXPECT_EQ(provider.asked()[0], "044:0690000031");

  // The provider does not know this number, and the service reports that as 404 with the same
  // message as a directory miss.
  auto missing = resolve("044", "0000000001");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body["message"], "Account not found.");
  EXPECT_EQ(resolve("044", "5000000000").status, 502);
  // A three-digit account number and bank code 000 are refused with 400.
  EXPECT_EQ(resolve("044", "123").status, 400);
  EXPECT_EQ(resolve("000", "0690000031").status, 400);

  // Saving details for an account that only the provider knows stores the provider's name.
  auto saved = server.put("/wallet/bank-details", {{"bankCode", "044"}, {"accountNumber", "0690000031"}},
                          owner.access_token);
  EXPECT_EQ(saved.body["data"]["accountName"], "PROVIDER NAME");
}

TEST(Wallet, WithoutAProviderAnUnknownAccountIsNotFound) {
  TestServer server;
  auto owner = server.signInAsOwner();
  // With default settings no provider is configured, so a number missing from the directory is
  // reported as not found.
  auto res = server.get("/wallet/resolve-account?bankCode=044&accountNumber=0690000031", owner.access_token);
  EXPECT_EQ(res.status, 404);
  EXPECT_EQ(res.body["message"], "Account not found.");
}

TEST(Wallet, LookupsAreLimitedPerUserPerMinute) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto cashier = server.createStaff(owner, "cashier@limit.test", {{"create_sales", true}});
  add_directory_entry(server, "058", "0123456789", "ADA");
  const std::string path = "/wallet/resolve-account?bankCode=058&accountNumber=0123456789";
  // These 30 lookups are all directory hits, so they count toward the limit even though no
  // provider is called.
  for (int i = 0; i < 30; ++i) ASSERT_EQ(server.get(path, owner.access_token).status, 200) << i;
  EXPECT_EQ(server.get(path, owner.access_token).status, 429);
  // The limit is kept per user, so the cashier still has its own allowance.
  EXPECT_EQ(server.get(path, cashier.access_token).status, 200);
}

TEST(Wallet, BankListHoldsTheNigerianBanks) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto banks = server.get("/wallet/banks", owner.access_token).body;
  ASSERT_TRUE(banks.is_array());
  std::map<std::string, std::string> by_code;
  for (const auto& b : banks) by_code[b["code"]] = b["name"];
  EXPECT_EQ(by_code["044"], "Access Bank");
  EXPECT_EQ(by_code["058"], "Guaranty Trust Bank");
  EXPECT_EQ(by_code["057"], "Zenith Bank");
  // Every code goes into the map once, so equal sizes mean no code appears twice in the list.
  EXPECT_EQ(by_code.size(), banks.size());  // no code twice
  // The bank list needs a signed-in caller.
  EXPECT_EQ(server.get("/wallet/banks").status, 401);
}
