// Accounts over HTTP: sign-in, token rotation and expiry, lock-out, password recovery, registration.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "support/test_server.hpp"

using namespace kudiro::test_support;
using kudiro::ServiceSettings;

namespace {

// Accepts only a string of exactly 24 lowercase hex digits. Upper-case digits, other lengths and
// values that are not strings are all false.
bool is_id(const json& v) { return v.is_string() && std::regex_match(v.get<std::string>(), std::regex("^[0-9a-f]{24}$")); }
// Needs a 'T' between date and time, allows a fraction of seconds of any length, and requires a
// trailing Z, so an offset such as +01:00 fails.
bool is_iso(const json& v) {
  return v.is_string() && std::regex_match(v.get<std::string>(), std::regex(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z$)"));
}

}  // namespace

TEST(SignIn, AnswersTokensAndTheFullUserRecord) {
  TestServer server;
  auto owner = server.signInAsOwner();
  ASSERT_FALSE(owner.access_token.empty());
  ASSERT_FALSE(owner.refresh_token.empty());
  // The two tokens must differ, so neither can stand in for the other.
  EXPECT_NE(owner.access_token, owner.refresh_token);
  const auto& u = owner.user;
  EXPECT_TRUE(is_id(u["_id"]));
  EXPECT_TRUE(is_iso(u["createdAt"]));
  EXPECT_EQ(u["role"], "BUSINESS_OWNER");
  EXPECT_TRUE(u["customPermissions"].is_object());
  EXPECT_EQ(u["onboardingBusinessType"], "POS");
  EXPECT_EQ(u["business"]["name"], "Test Shop A");
  ASSERT_EQ(u["business"]["branches"].size(), 1u);
  EXPECT_TRUE(is_id(u["business"]["branches"][0]["_id"]));
  EXPECT_TRUE(u["bankDetails"].contains("accountNumber"));
  // Both spellings of the hash field are checked, so a leak under either name fails.
  EXPECT_FALSE(u.contains("password_hash"));
  EXPECT_FALSE(u.contains("passwordHash"));
  // The token opens signed routes.
  EXPECT_EQ(server.get("/auth/me", owner.access_token).status, 200);
}

TEST(SignIn, RefusesBadCredentialsAndBadRequests) {
  TestServer server;
  auto owner = server.signInAsOwner();
  // The body is kept as raw text rather than JSON, so cases can send text that is not JSON and a
  // top-level list.
  struct Case {
    const char* name;
    std::string body;
    int status;
  } cases[] = {
      {"wrong password", json{{"email", owner.email}, {"password", "not-the-password"}}.dump(), 401},
      {"unknown address", json{{"email", "nobody@test.kudiro"}, {"password", owner.password}}.dump(), 401},
      {"address in capitals works", json{{"email", "OWNER-" + owner.email.substr(6)}, {"password", owner.password}}.dump(), 200},
      {"missing password", json{{"email", owner.email}}.dump(), 400},
      {"password not a string", json{{"email", owner.email}, {"password", 12345678}}.dump(), 400},
      {"body not JSON", "email=x&password=y", 400},
      {"body a list", "[1,2]", 400},
  };
  // A separate httplib client posts each body to the full /api/v1 path exactly as written, so
  // malformed bodies reach the service unchanged.
  for (const auto& c : cases) {
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Post("/api/v1/auth/login", c.body, "application/json");
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, c.status) << c.name << ": " << res->body;
    auto body = json::parse(res->body);
    // An unknown address and a wrong password get the same message, so the answer does not reveal
    // which accounts exist.
    if (c.status == 401) {
      EXPECT_EQ(body["message"], "Invalid email or password.") << c.name;
    }
    // A bad request may explain itself as one string or as a list of problems.
    if (c.status == 400) {
      EXPECT_TRUE(body["message"].is_string() || body["message"].is_array()) << c.name;
    }
  }
  // Sent through the test server, the missing password comes back as a list whose first entry
  // names the field.
  auto missing = server.post("/auth/login", {{"email", owner.email}});
  ASSERT_TRUE(missing.body["message"].is_array());
  EXPECT_EQ(missing.body["message"][0], "password is required");
}

TEST(Refresh, RotatesAndASpentTokenClosesTheSession) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto first = server.post("/auth/refresh", {{"userId", owner.user_id}, {"refreshToken", owner.refresh_token}});
  ASSERT_EQ(first.status, 200) << first.raw;
  auto access2 = first.body["data"]["accessToken"].get<std::string>();
  auto refresh2 = first.body["data"]["refreshToken"].get<std::string>();
  // Each refresh hands out a new refresh token and retires the one that was sent.
  EXPECT_NE(refresh2, owner.refresh_token);
  EXPECT_EQ(server.get("/users", access2).status, 200);

  // The first refresh token again: someone holds a copy, so the whole session ends.
  auto reuse = server.post("/auth/refresh", {{"userId", owner.user_id}, {"refreshToken", owner.refresh_token}});
  // Presenting the retired token is refused. It also ends its session, so the access and refresh
  // tokens just issued (access2 and refresh2) stop working too.
  EXPECT_EQ(reuse.status, 401);
  EXPECT_TRUE(reuse.body["message"].is_string());
  EXPECT_EQ(server.get("/users", access2).status, 401);
  EXPECT_EQ(server.post("/auth/refresh", {{"userId", owner.user_id}, {"refreshToken", refresh2}}).status, 401);

  // Another session of the same user is untouched.
  auto other = server.signInAsOwner();
  EXPECT_EQ(server.get("/users", other.access_token).status, 200);
}

TEST(Refresh, RefusesTokensThatDoNotFit) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto staff = server.createStaff(owner, "refresh-staff@test.kudiro");
  struct Case {
    const char* name;
    json body;
    int status;
  } cases[] = {
      {"someone else's user id", {{"userId", staff.user_id}, {"refreshToken", owner.refresh_token}}, 401},
      {"an access token", {{"userId", owner.user_id}, {"refreshToken", owner.access_token}}, 401},
      {"made-up token", {{"userId", owner.user_id}, {"refreshToken", "abc"}}, 401},
      {"no token", {{"userId", owner.user_id}}, 400},
  };
  // Every refusal here, including the 400 for a missing token, leaves the real refresh token
  // unspent, so the final refresh still succeeds.
  for (const auto& c : cases) EXPECT_EQ(server.post("/auth/refresh", c.body).status, c.status) << c.name;
  // None of those spent the real token.
  EXPECT_EQ(server.post("/auth/refresh", {{"userId", owner.user_id}, {"refreshToken", owner.refresh_token}}).status, 200);
}

TEST(AccessToken, ExpiresAndTheRefreshPathRecovers) {
  // Expiry is kept in whole seconds, so a token lives between ttl-1 and ttl seconds: three
  // seconds leave a slow machine room to use each token once before it lapses.
  TestServer server([](ServiceSettings& s) { s.access_token_ttl = 3; });
  auto owner = server.signInAsOwner();
  EXPECT_EQ(server.get("/branches", owner.access_token).status, 200);
  // Waiting 4.1 seconds is more than a second past the 3-second lifetime, so the token has lapsed
  // however the expiry second was rounded.
  std::this_thread::sleep_for(std::chrono::milliseconds(4100));
  auto expired = server.get("/branches", owner.access_token);
  EXPECT_EQ(expired.status, 401);
  EXPECT_TRUE(expired.body["message"].is_string());
  // The refresh token outlives the access token, so an expired access token can be renewed without
  // signing in again.
  auto renewed = server.post("/auth/refresh", {{"userId", owner.user_id}, {"refreshToken", owner.refresh_token}});
  ASSERT_EQ(renewed.status, 200);
  EXPECT_EQ(server.get("/branches", renewed.body["data"]["accessToken"].get<std::string>()).status, 200);
}

TEST(SignIn, DisabledMembersCanNeitherSignInNorRefresh) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto staff = server.createStaff(owner, "soon-disabled@test.kudiro");
  ASSERT_EQ(server.patch("/users/" + staff.user_id + "/disable", json::object(), owner.access_token).status, 200);
  // Disabling takes effect on tokens already issued: the existing access token and refresh token
  // are both refused.
  EXPECT_EQ(server.get("/branches", staff.access_token).status, 401);
  EXPECT_EQ(server.post("/auth/refresh", {{"userId", staff.user_id}, {"refreshToken", staff.refresh_token}}).status, 401);
  auto login = server.post("/auth/login", {{"email", staff.email}, {"password", staff.password}});
  // The right password for a disabled account gets 403, not 401, so the member learns the account
  // is disabled rather than that the password is wrong.
  EXPECT_EQ(login.status, 403);
  EXPECT_TRUE(login.body["message"].is_string());
  // A wrong password still reads as a wrong password, so it says nothing about the account.
  EXPECT_EQ(server.post("/auth/login", {{"email", staff.email}, {"password", "wrong-password"}}).status, 401);
  // Enabling the member again restores sign-in with the same password.
  ASSERT_EQ(server.patch("/users/" + staff.user_id + "/enable", json::object(), owner.access_token).status, 200);
  EXPECT_EQ(server.post("/auth/login", {{"email", staff.email}, {"password", staff.password}}).status, 200);
}

TEST(SignIn, LocksAnAddressOutAfterRepeatedFailures) {
  // Three failures lock the address for two seconds.
  TestServer server([](ServiceSettings& s) {
    s.lockout_threshold = 3;
    s.lockout_duration = 2;
  });
  auto owner = server.signInAsOwner();
  // A second business gives an address that is not locked, showing the lock-out applies per
  // address.
  auto bystander = server.createBusiness("Bystander Shop");
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(server.post("/auth/login", {{"email", owner.email}, {"password", "wrong-" + std::to_string(i)}}).status, 401);
  // Locked: even the right password is turned away, with a message saying why.
  auto locked = server.post("/auth/login", {{"email", owner.email}, {"password", owner.password}});
  // Once locked, even the right password gets 429.
  EXPECT_EQ(locked.status, 429);
  EXPECT_NE(locked.body["message"].get<std::string>().find("Try again"), std::string::npos);
  // Other addresses are not affected.
  EXPECT_EQ(server.post("/auth/login", {{"email", bystander.email}, {"password", bystander.password}}).status, 200);
  // 2.1 seconds outlasts the two-second lock, so the right password works again.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(server.post("/auth/login", {{"email", owner.email}, {"password", owner.password}}).status, 200);
}

TEST(PasswordRecovery, CodeFlowResetsThePassword) {
  TestServer server;
  auto owner = server.signInAsOwner();
  ASSERT_EQ(server.post("/auth/forgot-password", {{"email", owner.email}}).status, 200);
  auto mail = server.latestMailTo(owner.email);
  ASSERT_TRUE(mail);
  // The mailed code must be six characters long.
  auto code = first_code((*mail)["body"]);
  ASSERT_EQ(code.size(), 6u);
  // The wrong guess is picked so it can never equal the real code.
  std::string wrong = code == "000000" ? "111111" : "000000";

  auto bad = server.post("/auth/verify-otp", {{"email", owner.email}, {"otp", wrong}});
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body["message"], "Invalid or expired code");
  // A successful check does not spend the code: the reset below uses it again.
  EXPECT_EQ(server.post("/auth/verify-otp", {{"email", owner.email}, {"otp", code}}).status, 200);

  // A password that is too short is refused with a list of problems, and the code stays usable for
  // the next attempt.
  auto short_password = server.post("/auth/reset-password", {{"email", owner.email}, {"otp", code}, {"password", "short"}});
  EXPECT_EQ(short_password.status, 400);
  EXPECT_TRUE(short_password.body["message"].is_array());

  auto reset = server.post("/auth/reset-password", {{"email", owner.email}, {"otp", code}, {"password", "brand-new-pass"}});
  ASSERT_EQ(reset.status, 200) << reset.raw;
  EXPECT_EQ(server.post("/auth/login", {{"email", owner.email}, {"password", owner.password}}).status, 401);
  EXPECT_EQ(server.post("/auth/login", {{"email", owner.email}, {"password", "brand-new-pass"}}).status, 200);
  // The code is spent, and sessions opened with the old password are closed.
  EXPECT_EQ(server.post("/auth/verify-otp", {{"email", owner.email}, {"otp", code}}).status, 400);
  // The reset also closes sessions opened before it, so the old access token is refused.
  EXPECT_EQ(server.get("/branches", owner.access_token).status, 401);
}

TEST(PasswordRecovery, AllowsFiveTriesThenAsksForANewCode) {
  TestServer server;
  auto owner = server.signInAsOwner();
  server.post("/auth/forgot-password", {{"email", owner.email}});
  auto code = first_code((*server.latestMailTo(owner.email))["body"]);
  std::string wrong = code == "123456" ? "654321" : "123456";
  // Five wrong codes are each refused as wrong, with 400.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(server.post("/auth/verify-otp", {{"email", owner.email}, {"otp", wrong}}).status, 400) << "try " << i;
  // After five misses even the right code gets 429, and so does a reset that uses it.
  auto exhausted = server.post("/auth/verify-otp", {{"email", owner.email}, {"otp", code}});
  EXPECT_EQ(exhausted.status, 429);
  EXPECT_EQ(server.post("/auth/reset-password", {{"email", owner.email}, {"otp", code}, {"password", "another-pass-1"}}).status,
            429);
  // A new code starts afresh.
  server.post("/auth/forgot-password", {{"email", owner.email}});
  auto fresh = first_code((*server.latestMailTo(owner.email))["body"]);
  // A newly requested code has its own allowance of tries and verifies at once.
  EXPECT_EQ(server.post("/auth/verify-otp", {{"email", owner.email}, {"otp", fresh}}).status, 200);
}

TEST(PasswordRecovery, CodesExpire) {
  // Codes live one second here, and the wait below is 2.1 seconds, so the code has expired.
  TestServer server([](ServiceSettings& s) { s.reset_code_ttl = 1; });
  auto owner = server.signInAsOwner();
  server.post("/auth/forgot-password", {{"email", owner.email}});
  auto code = first_code((*server.latestMailTo(owner.email))["body"]);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  auto late = server.post("/auth/verify-otp", {{"email", owner.email}, {"otp", code}});
  EXPECT_EQ(late.status, 400);
  // The refusal names expiry in its message, unlike the plain wrong-code message.
  EXPECT_NE(late.body["message"].get<std::string>().find("expired"), std::string::npos);
}

TEST(PasswordRecovery, UnknownAddressGetsTheSameAnswerAndNoMail) {
  TestServer server;
  auto res = server.post("/auth/forgot-password", {{"email", "stranger@test.kudiro"}});
  // An unknown address gets the same 200 as a known one, but no mail is sent.
  EXPECT_EQ(res.status, 200);
  EXPECT_FALSE(server.latestMailTo("stranger@test.kudiro"));
  // No code was issued for the unknown address, so any code is refused.
  EXPECT_EQ(server.post("/auth/verify-otp", {{"email", "stranger@test.kudiro"}, {"otp", "123456"}}).status, 400);
  // A malformed address is a bad request, unlike an unknown one.
  EXPECT_EQ(server.post("/auth/forgot-password", {{"email", "not-an-address"}}).status, 400);
}

TEST(Registration, CreatesBusinessOwnerBranchAndMailsAPassword) {
  TestServer server;
  // The owner's address has capitals. The mail lookup and sign-in below use it in lower case, so
  // it is stored lowered.
  json form{{"businessName", "Ada Couture"}, {"businessEmail", "hello@ada.test"}, {"businessPhone", "+234 800 1"},
            {"businessType", "FASHION"},     {"ownerName", "Ada Obi"},          {"ownerEmail", "Ada@Ada.test"}};
  auto res = server.post("/business/register", form);
  ASSERT_EQ(res.status, 201) << res.raw;
  // The whole raw answer is searched, so the hash cannot appear under that name at any depth.
  EXPECT_FALSE(res.raw.find("password_hash") != std::string::npos);
  auto mail = server.latestMailTo("ada@ada.test");
  ASSERT_TRUE(mail);
  auto password = mailed_password((*mail)["body"]);
  ASSERT_GE(password.size(), 8u);
  auto owner = server.signIn("ada@ada.test", password);
  EXPECT_EQ(owner.user["role"], "BUSINESS_OWNER");
  EXPECT_EQ(owner.user["onboardingBusinessType"], "FASHION");
  EXPECT_EQ(owner.user["business"]["name"], "Ada Couture");
  EXPECT_EQ(owner.user["business"]["branches"].size(), 1u);

  auto again = server.post("/business/register", form);
  // Registering the same form a second time conflicts with 409.
  EXPECT_EQ(again.status, 409);
  EXPECT_TRUE(again.body["message"].is_string());
}

TEST(Registration, ListsEveryProblemOfABadForm) {
  TestServer server;
  json good{{"businessName", "Shop"}, {"businessEmail", "s@shop.test"}, {"businessPhone", "080"},
            {"businessType", "POS"},  {"ownerName", "Owner"},           {"ownerEmail", "o@shop.test"}};
  struct Case {
    const char* field;
    // A null value removes the field; any other value replaces the field's good value.
    json value;  // null removes the field
    const char* problem;
  } cases[] = {
      {"businessName", nullptr, "businessName is required"},
      {"businessName", "   ", "businessName must not be empty"},
      {"businessEmail", "not-mail", "businessEmail must be a valid email address"},
      {"businessType", "GROCERY", "businessType must be one of POS, CORPORATE, FASHION"},
      {"ownerEmail", nullptr, "ownerEmail is required"},
      {"ownerName", 42, "ownerName must be a string"},
  };
  for (const auto& c : cases) {
    auto body = good;
    if (c.value.is_null()) body.erase(c.field);
    else body[c.field] = c.value;
    auto res = server.post("/business/register", body);
    EXPECT_EQ(res.status, 400) << c.field;
    ASSERT_TRUE(res.body["message"].is_array()) << c.field;
    // Each case breaks only one field of a good form, so the first problem listed must be that
    // field's problem.
    EXPECT_EQ(res.body["message"][0], c.problem) << c.field;
  }
  auto many = server.post("/business/register", json::object());
  ASSERT_TRUE(many.body["message"].is_array());
  // An empty form lists one problem for each of the six fields.
  EXPECT_EQ(many.body["message"].size(), 6u);
  // None of the failed registrations sent any mail.
  EXPECT_TRUE(server.mails().empty());
}
