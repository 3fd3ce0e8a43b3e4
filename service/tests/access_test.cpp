// Access over HTTP: business isolation on every endpoint family, permission keys, owner-only
// operations, tokens, unknown routes and CORS.
#include <gtest/gtest.h>

#include "support/test_server.hpp"

using namespace kudiro::test_support;

namespace {

// One request as the tests send it. A null body means none is sent.
struct Call {
  std::string method, path;
  json body;
};

// Business B's records, for business A to reach for.
struct OtherBusiness {
  Account owner;
  // The invoice and estimate ids are chosen by the test and sent when the documents are created,
  // so they are known in advance.
  std::string branch_id, staff_id, invoice_id = "INV-4242", estimate_id = "EST-77";
};

// Creates a second business with one staff member, an invoice and an estimate, all under B's owner
// token. The 201 checks report a failed setup without stopping the test.
OtherBusiness make_other(TestServer& server) {
  OtherBusiness b;
  b.owner = server.createBusiness("Shop B");
  // The owner's user data lists the business's branches. The first branch's _id is taken.
  b.branch_id = b.owner.user["business"]["branches"][0]["_id"];
  auto staff = server.createStaff(b.owner, "b-staff@test.kudiro");
  b.staff_id = staff.user_id;
  EXPECT_EQ(server.post("/invoices", {{"id", b.invoice_id}, {"client", "B client"}, {"amount", 100}, {"date", "2026-01-01"}, {"due", "2026-01-31"}},
                        b.owner.access_token).status, 201);
  EXPECT_EQ(server.post("/estimates", {{"id", b.estimate_id}, {"client", "B client"}, {"amount", 5}, {"date", "2026-01-01"}, {"validity", "30 days"}},
                        b.owner.access_token).status, 201);
  return b;
}

}  // namespace

TEST(Isolation, ATokenOfOneBusinessNeverReachesAnother) {
  TestServer server;
  auto a = server.signInAsOwner();
  auto b = make_other(server);
  // Each call names one of B's ids with A's token and expects 404 rather than 403, so a foreign id
  // answers the same as a missing one.
  std::vector<Call> calls{
      {"GET", "/branches/" + b.branch_id, nullptr},
      {"PATCH", "/branches/" + b.branch_id, {{"branchName", "Taken over"}}},
      {"DELETE", "/branches/" + b.branch_id, nullptr},
      {"GET", "/branches/" + b.branch_id + "/metrics", nullptr},
      {"GET", "/users/" + b.staff_id, nullptr},
      {"PATCH", "/users/" + b.staff_id, {{"name", "Taken over"}}},
      {"PATCH", "/users/" + b.staff_id + "/disable", json::object()},
      {"PATCH", "/users/" + b.staff_id + "/reset-password", {{"newPassword", "taken-over-1"}}},
      {"GET", "/users/" + b.staff_id + "/permissions", nullptr},
      {"PATCH", "/users/" + b.staff_id + "/permissions", {{"permissions", {{"view_reports", true}}}}},
      {"DELETE", "/users/" + b.staff_id, nullptr},
      {"GET", "/invoices/" + b.invoice_id, nullptr},
      {"GET", "/estimates/" + b.estimate_id, nullptr},
  };
  for (const auto& c : calls) {
    // A null body becomes nullopt, so GETs and DELETEs go without a body.
    auto res = server.request(c.method, c.path, c.body.is_null() ? std::nullopt : std::optional<json>(c.body), a.access_token);
    EXPECT_EQ(res.status, 404) << c.method << " " << c.path << ": " << res.raw;
  }
  // Writes by id that succeed on a miss (replays) must still leave B's documents alone.
  EXPECT_EQ(server.del("/invoices/" + b.invoice_id, a.access_token).status, 200);
  // A's PUT on B's estimate id still answers 200, yet the check on B's estimate below expects B's
  // client unchanged.
  EXPECT_EQ(server.put("/estimates/" + b.estimate_id, {{"client", "A's client"}, {"amount", 1}, {"date", "2026-02-02"}, {"validity", "30 days"}},
                       a.access_token).status, 200);
  // B's invoice survives A's DELETE on the same id.
  auto b_invoice = server.get("/invoices/" + b.invoice_id, b.owner.access_token);
  EXPECT_EQ(b_invoice.status, 200);
  EXPECT_EQ(server.get("/estimates/" + b.estimate_id, b.owner.access_token).body["data"]["client"], "B client");

  // Lists show only A's own records.
  auto branches = server.get("/branches", a.access_token).body["data"];
  for (const auto& br : branches) EXPECT_NE(br["_id"], b.branch_id);
  auto users = server.get("/users", a.access_token).body["data"];
  for (const auto& u : users) EXPECT_NE(u["_id"], b.staff_id);
  auto invoices = server.get("/invoices", a.access_token).body;
  EXPECT_EQ(invoices["meta"]["total"], 0);  // A's PUT made an estimate of its own, not an invoice
  // limit=100 fetches enough entries to cover everything this test did, so a stray entry naming
  // Shop B would show.
  auto audit = server.get("/audit-logs?limit=100", a.access_token).body["data"];
  for (const auto& entry : audit)
    EXPECT_EQ(entry["action"].get<std::string>().find("Shop B"), std::string::npos);
  // Relies on signInAsOwner's business being named "Test Shop A".
  EXPECT_EQ(server.get("/business/profile", a.access_token).body["name"], "Test Shop A");
  // B's staff member is untouched.
  auto staff = server.get("/users/" + b.staff_id, b.owner.access_token);
  // Neither A's disable call nor A's rename took effect. The expected name is the one createStaff
  // gives.
  EXPECT_EQ(staff.body["data"]["status"], "active");
  EXPECT_EQ(staff.body["data"]["name"], "Staff b-staff@test.kudiro");
}

TEST(Permissions, StaffNeedTheKeyOrOwnership) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto clerk = server.createStaff(owner, "clerk@test.kudiro");
  // The clerk has no permission keys. The reader may view invoices and analytics; the writer may
  // view and manage invoices. The owner holds no keys yet is expected to pass.
  auto reader = server.createStaff(owner, "reader@test.kudiro", {{"view_invoices", true}, {"view_analytics", true}});
  auto writer = server.createStaff(owner, "writer@test.kudiro", {{"view_invoices", true}, {"manage_invoices", true}});
  std::string branch = owner.user["business"]["branches"][0]["_id"];
  json invoice{{"id", "INV-1"}, {"client", "C"}, {"amount", 10}, {"date", "2026-01-01"}, {"due", "2026-01-31"}};
  // Even reading one's own permissions is refused, as the clerk's case shows. Branch metrics
  // answer 200 for the reader, who holds view_analytics, and 403 for the clerk.
  struct Case {
    const char* who;
    const Account* account;
    Call call;
    int status;
  } cases[] = {
      {"clerk", &clerk, {"GET", "/users", nullptr}, 403},
      {"clerk", &clerk, {"POST", "/users", {{"name", "X"}, {"email", "x@test.kudiro"}}}, 403},
      {"clerk", &clerk, {"PATCH", "/users/" + clerk.user_id + "/permissions", {{"permissions", {{"view_reports", true}}}}}, 403},
      {"clerk", &clerk, {"POST", "/branches", {{"branchName", "X"}, {"location", "Y"}}}, 403},
      {"clerk", &clerk, {"DELETE", "/branches/" + branch, nullptr}, 403},
      {"clerk", &clerk, {"PATCH", "/branches/" + branch, {{"branchName", "Mine"}}}, 403},
      {"clerk", &clerk, {"GET", "/users/" + clerk.user_id + "/permissions", nullptr}, 403},
      {"clerk", &clerk, {"PATCH", "/users/" + reader.user_id + "/disable", nullptr}, 403},
      {"clerk", &clerk, {"PATCH", "/users/" + reader.user_id + "/reset-password", {{"newPassword", "taken-over-1"}}}, 403},
      {"clerk", &clerk, {"DELETE", "/users/" + reader.user_id, nullptr}, 403},
      {"reader", &reader, {"PATCH", "/branches/" + branch, {{"branchName", "Mine"}}}, 403},
      {"reader", &reader, {"GET", "/audit-logs?action=signed", nullptr}, 403},
      {"clerk", &clerk, {"GET", "/audit-logs", nullptr}, 403},
      {"clerk", &clerk, {"PATCH", "/business/update-profile", {{"website", "x"}}}, 403},
      {"clerk", &clerk, {"GET", "/invoices", nullptr}, 403},
      {"clerk", &clerk, {"GET", "/expenses", nullptr}, 403},
      {"clerk", &clerk, {"GET", "/branches/" + branch + "/metrics", nullptr}, 403},
      {"clerk", &clerk, {"GET", "/branches", nullptr}, 200},
      {"clerk", &clerk, {"GET", "/branches/" + branch, nullptr}, 200},
      {"clerk", &clerk, {"GET", "/business/profile", nullptr}, 200},
      {"clerk", &clerk, {"GET", "/alerts", nullptr}, 200},
      {"reader", &reader, {"GET", "/invoices", nullptr}, 200},
      {"reader", &reader, {"GET", "/branches/" + branch + "/metrics", nullptr}, 200},
      {"reader", &reader, {"POST", "/invoices", invoice}, 403},
      {"reader", &reader, {"GET", "/estimates", nullptr}, 403},
      {"writer", &writer, {"POST", "/invoices", invoice}, 201},
      {"writer", &writer, {"DELETE", "/invoices/INV-1", nullptr}, 200},
      {"owner", &owner, {"GET", "/audit-logs", nullptr}, 200},
      {"owner", &owner, {"GET", "/expenses", nullptr}, 200},
  };
  // The cases run in order on one server, so the writer's DELETE finds the INV-1 that the writer's
  // POST just made. The reader's earlier POST was refused and made nothing.
  for (const auto& c : cases) {
    auto res = server.request(c.call.method, c.call.path,
                              c.call.body.is_null() ? std::nullopt : std::optional<json>(c.call.body), c.account->access_token);
    EXPECT_EQ(res.status, c.status) << c.who << " " << c.call.method << " " << c.call.path << ": " << res.raw;
    // Every refusal must still carry a message string in its JSON body.
    if (res.status == 403) {
      EXPECT_TRUE(res.body["message"].is_string());
    }
  }
}

// The clerk's token is never replaced, so the expected 403, 200, 403 sequence means the server
// reads permissions on each request.
TEST(Permissions, AGrantTakesEffectOnTheNextRequest) {
  TestServer server;
  auto owner = server.signInAsOwner();
  auto clerk = server.createStaff(owner, "promoted@test.kudiro");
  EXPECT_EQ(server.get("/invoices", clerk.access_token).status, 403);
  // The PATCH status is not checked. The next GET shows whether the grant took effect.
  server.patch("/users/" + clerk.user_id + "/permissions", {{"permissions", {{"view_invoices", true}}}}, owner.access_token);
  EXPECT_EQ(server.get("/invoices", clerk.access_token).status, 200);
  server.patch("/users/" + clerk.user_id + "/permissions", {{"permissions", {{"view_invoices", false}}}}, owner.access_token);
  EXPECT_EQ(server.get("/invoices", clerk.access_token).status, 403);
}

TEST(Tokens, SignedRoutesRefuseMissingOrForgedTokens) {
  TestServer server;
  auto owner = server.signInAsOwner();
  // An empty token, an invented one, a refresh token used as an access token, and a valid access
  // token with one extra character: each must give 401 on every path.
  std::vector<std::string> tokens{"", "made-up-token", owner.refresh_token, owner.access_token + "x"};
  std::vector<std::string> paths{"/users", "/branches", "/audit-logs", "/business/profile", "/invoices", "/alerts",
                                 "/auth/me"};
  for (const auto& path : paths) {
    for (const auto& token : tokens) {
      auto res = server.get(path, token);
      // Only the first eight characters are printed, so a failure does not write whole tokens into
      // the log.
      EXPECT_EQ(res.status, 401) << path << " with '" << token.substr(0, 8) << "'";
      EXPECT_TRUE(res.body["message"].is_string()) << path;
    }
  }
  // A token sent with another scheme is not a bearer token.
  httplib::Client client("127.0.0.1", server.port());
  // A bare client lets the Authorization header be written by hand with the Token scheme.
  auto res = client.Get("/api/v1/users", {{"Authorization", "Token " + owner.access_token}});
  EXPECT_EQ(res->status, 401);
  // Signing out ends the session at once.
  EXPECT_EQ(server.post("/auth/logout", json::object(), owner.access_token).status, 200);
  EXPECT_EQ(server.get("/users", owner.access_token).status, 401);
}

TEST(Routes, UnknownRoutesAnswerJson) {
  TestServer server;
  auto owner = server.signInAsOwner();
  // 405 where the path exists but not for that method, 404 otherwise. Either way the body must be
  // JSON with a message.
  struct Case {
    std::string method, path;
    int status;
  } cases[] = {
      {"GET", "/api/v1/no-such-thing", 404},
      {"GET", "/api/v2/users", 404},
      {"GET", "/", 404},
      {"POST", "/api/v1/branches/x/y/z", 404},
      {"PUT", "/api/v1/users", 405},
      {"DELETE", "/api/v1/auth/login", 405},
  };
  for (const auto& c : cases) {
    auto res = server.request(c.method, c.path, std::nullopt, owner.access_token);
    EXPECT_EQ(res.status, c.status) << c.method << " " << c.path;
    EXPECT_TRUE(res.body["message"].is_string()) << c.method << " " << c.path << ": " << res.raw;
  }
  // Ids that cannot exist are simply not found.
  EXPECT_EQ(server.get("/branches/not-an-id", owner.access_token).status, 404);
  // Dot segments in the id position must end in 404 like any other unknown id.
  EXPECT_EQ(server.get("/users/../../etc", owner.access_token).status, 404);
}

TEST(Cors, OnlyTheApplicationAndAllowedOriginsMayCall) {
  TestServer server([](kudiro::ServiceSettings& s) { s.allowed_origins = {"http://127.0.0.1:5173"}; });
  auto owner = server.signInAsOwner();
  // Another port is another origin, hence 5174 is refused. The literal "null" origin, which
  // browsers send from sandboxed or file pages, is refused too.
  struct Case {
    std::string origin;
    bool allowed;
  } cases[] = {{"kudiro://localhost", true}, {"http://127.0.0.1:5173", true}, {"https://evil.example", false},
               {"http://127.0.0.1:5174", false}, {"null", false}};
  for (const auto& c : cases) {
    // Preflight: an allowed origin gets 204, its exact origin echoed back, and the allowed headers
    // and methods listed. A refused one gets 403 and no Allow-Origin header.
    auto pre = server.request("OPTIONS", "/api/v1/users", std::nullopt, "",
                              {{"Origin", c.origin}, {"Access-Control-Request-Method", "GET"},
                               {"Access-Control-Request-Headers", "authorization"}});
    EXPECT_EQ(pre.status, c.allowed ? 204 : 403) << c.origin;
    EXPECT_EQ(pre.header("Access-Control-Allow-Origin"), c.allowed ? c.origin : "") << c.origin;
    if (c.allowed) {
      EXPECT_NE(pre.header("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
      EXPECT_NE(pre.header("Access-Control-Allow-Methods").find("PATCH"), std::string::npos);
    }
    // The real GET echoes the origin only when it is allowed. Its status is not checked here.
    auto get = server.request("GET", "/api/v1/branches", std::nullopt, owner.access_token, {{"Origin", c.origin}});
    EXPECT_EQ(get.header("Access-Control-Allow-Origin"), c.allowed ? c.origin : "") << c.origin;
  }
  // Error answers carry the header too, so the page can read the message.
  auto denied = server.request("GET", "/api/v1/users", std::nullopt, "bad", {{"Origin", "kudiro://localhost"}});
  // The token "bad" is refused with 401, yet the allowed origin is still echoed.
  EXPECT_EQ(denied.status, 401);
  EXPECT_EQ(denied.header("Access-Control-Allow-Origin"), "kudiro://localhost");
}
