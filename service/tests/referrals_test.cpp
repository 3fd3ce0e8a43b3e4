// The referral network over HTTP and the administrator's commands: codes, sign-ups through a
// code, the public configurations, and commissions recorded and released.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <sys/wait.h>

#include "money_fixture.hpp"
#include "storage/referrals_store.hpp"

using namespace kudiro;
using namespace kudiro::test_support;

namespace {

// Exit code of the command (-1 when it did not exit normally) and its combined stdout and stderr.
struct Run {
  int status;
  std::string out;
};

// Runs the service executable through a shell, so quoted arguments such as a name in single quotes
// stay one argument. Appending 2>&1 folds error output into what is read back.
Run run(const std::string& args) {
  std::string cmd = std::string(KUDIRO_SERVICE_EXE) + " " + args + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), pipe)) out += buf.data();
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace

TEST(Referrals, EachUserHasOneCodeOfTheirOwn) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto cashier = server.createStaff(owner, "cashier@ref.test");
  auto code = code_of(server, owner);
  // A code is eight characters, the same on every call for one user, and different for each user.
  // Asking without a token answers 401.
  EXPECT_EQ(code.size(), 8u);
  EXPECT_EQ(code_of(server, owner), code);
  EXPECT_NE(code_of(server, cashier), code);
  EXPECT_EQ(server.get("/referrals/code").status, 401);
}

TEST(Referrals, RegistrationWithACodeJoinsTheReferrersListAndAnUnknownCodeIsRefused) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto code = code_of(server, owner);
  // An unknown code refuses the whole registration with 400.
  auto refused = register_referred(server, "Nowhere Shop", "nowhere@ref.test", "KDNOSUCH");
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.body["message"], "Unknown referral code.");
  // Nothing was kept: the same address registers afterwards.
  auto lower = code;
  // Lower-casing the code and padding it with spaces still matches, so the service trims and
  // ignores case when looking codes up.
  for (auto& ch : lower) ch = static_cast<char>(std::tolower(ch));
  ASSERT_EQ(register_referred(server, "Nowhere Shop", "nowhere@ref.test", "  " + lower + " ").status, 201);
  // An empty code registers a business with no referrer; it must not appear in the owner's list
  // below.
  ASSERT_EQ(register_referred(server, "Plain Shop", "plain@ref.test", "").status, 201);

  auto list = server.get("/referrals/list", owner.access_token).body;
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 1u);
  // The referred user's name is the business name followed by " Owner".
  EXPECT_EQ(list[0]["name"], "Nowhere Shop Owner");
  EXPECT_EQ(list[0]["email"], "nowhere@ref.test");
  EXPECT_EQ(list[0]["role"], "BUSINESS_OWNER");
  EXPECT_EQ(list[0]["status"], "active");
  auto other = server.createBusiness("Shop B");
  EXPECT_TRUE(server.get("/referrals/list", other.access_token).body.empty());
}

TEST(Referrals, ConfigurationsArePublicAndKeepTheirOrder) {
  TestServer server;
  {
    auto db = server.service().database().acquire();
    // Inserted straight into the store; the public route then returns them without a token and in
    // insertion order.
    storage::insert_commission_config(*db, {"c1", "AGG_INVITE_BO", false, 10, 0, "2026-01-01T00:00:00.000Z"});
    storage::insert_commission_config(*db, {"c2", "AGG_INVITE_BO", true, 30, 0, "2026-02-01T00:00:00.000Z"});
  }
  auto configs = server.get("/commissions/public/configs").body;
  ASSERT_EQ(configs.size(), 2u);
  EXPECT_EQ(configs[0]["isActive"], false);
  EXPECT_EQ(configs[1]["percentage"], 30);
}

TEST(Referrals, CommissionsCountIterationsPerBusinessAndOnlyReferredBusinessesEarn) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto code = code_of(server, owner);
  ASSERT_EQ(register_referred(server, "Mama Put", "mama@ref.test", code).status, 201);
  ASSERT_EQ(register_referred(server, "Other Place", "other@ref.test", "").status, 201);
  // The business name matches regardless of case. The iteration counts commissions per business,
  // giving 1 and then 2.
  EXPECT_EQ(record(server, owner, "mama put", 2000).iteration, 1);
  auto held = record(server, owner, "Mama Put", 3000, true);
  EXPECT_EQ(held.iteration, 2);
  // A business the owner did not refer earns nothing, and neither does a zero amount; both raise
  // an ApiError.
  EXPECT_THROW(record(server, owner, "Other Place", 1000), http::ApiError);
  EXPECT_THROW(record(server, owner, "Mama Put", 0), http::ApiError);

  auto history = server.get("/commissions/history", owner.access_token).body;
  ASSERT_EQ(history["data"].size(), 2u);
  EXPECT_EQ(history["data"][0]["businessId"]["businessName"], "Mama Put");
  auto b = server.get("/wallet/balance", owner.access_token).body;
  // The commission recorded normally is available at once; the one recorded on hold is counted
  // only as on-hold.
  EXPECT_EQ(b["availableBalance"], 2000);
  EXPECT_EQ(b["onHoldBalance"], 3000);

  auto db = server.service().database().acquire();
  // Releasing moves the held 3000 into available, 2000 + 3000 = 5000. Releasing the same
  // commission twice raises an error.
  domain::release_commission(*db, held.id);
  EXPECT_THROW(domain::release_commission(*db, held.id), http::ApiError);
  EXPECT_EQ(server.get("/wallet/balance", owner.access_token).body["availableBalance"], 5000);
}

TEST(Referrals, AdministratorCommandsWorkOnTheDataDirectory) {
  std::string data;
  std::string referrer_email, withdrawal_id;
  {
    TestServer server;
    data = server.data_dir().string();
    auto owner = server.signInAsOwner();
    referrer_email = owner.email;
    ASSERT_EQ(register_referred(server, "Corner Shop", "corner@ref.test", code_of(server, owner)).status, 201);
    // The server is stopped before the commands run against the same data directory, and restarted
    // afterwards to read what they wrote.
    server.stop();

    auto d = " --data " + data;
    EXPECT_EQ(run("bank-directory add --bank 058 --account 0123456789 --name 'ADA CLI'" + d).status, 0);
    // A bank code not on the list exits with 2, while a business the referrer did not refer exits
    // with 1.
    EXPECT_EQ(run("bank-directory add --bank 999 --account 0123456789 --name X" + d).status, 2);
    auto recorded = run("commissions record --referrer " + referrer_email +
                        " --business 'Corner Shop' --plan PREMIUM --amount 4000 --on-hold" + d);
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    EXPECT_NE(recorded.out.find("ON_HOLD"), std::string::npos);
    EXPECT_EQ(run("commissions record --referrer " + referrer_email + " --business Elsewhere --plan P --amount 1" + d).status, 1);
    // Takes the 24 characters following "commission " in the command's output as the commission
    // id.
    auto id = recorded.out.substr(recorded.out.find("commission ") + 11, 24);
    ASSERT_EQ(run("commissions release " + id + d).status, 0);

    server.restart();
    auto again = server.signInAsOwner();
    // The payout details point at the account the command added to the directory. That account's
    // holder name is what the withdrawals listing shows later.
    ASSERT_EQ(server.put("/wallet/bank-details", {{"bankCode", "058"}, {"accountNumber", "0123456789"}},
                         again.access_token).status, 200);
    // The withdrawal takes the whole 4000 released by the command.
    auto w = server.post("/wallet/withdraw", {{"amount", 4000}}, again.access_token);
    ASSERT_EQ(w.status, 201) << w.raw;
    withdrawal_id = w.body["data"]["_id"];
    server.stop();

    auto listed = run("withdrawals list" + d);
    EXPECT_NE(listed.out.find(withdrawal_id), std::string::npos);
    EXPECT_NE(listed.out.find("ADA CLI"), std::string::npos);
    EXPECT_EQ(run("withdrawals reject " + withdrawal_id + d).status, 0);
    // A rejected withdrawal counts as settled, so completing it afterwards fails with exit code 1.
    EXPECT_EQ(run("withdrawals complete " + withdrawal_id + d).status, 1);  // already settled
    EXPECT_EQ(run("withdrawals list --status PENDING" + d).out, "No withdrawals.\n");

    server.restart();
    // Rejecting the withdrawal returned its 4000 to the available balance.
    EXPECT_EQ(server.get("/wallet/balance", server.signInAsOwner().access_token).body["availableBalance"], 4000);
  }
}
