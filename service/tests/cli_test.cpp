// The kudiro-service program itself: its commands, the ready line, a graceful stop on SIGTERM.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include "support/service_process.hpp"

using nlohmann::json;
using kudiro::test_support::TempDir;
using Served = kudiro::test_support::ServedProcess;

namespace {

struct Run {
  int status;
  std::string out;
};

Run run(const std::string& args) {
  std::string cmd = std::string(KUDIRO_SERVICE_EXE) + " " + args + " 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), pipe)) out += buf.data();
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

int login(int port, const std::string& email, const std::string& password) {
  httplib::Client client("127.0.0.1", port);
  auto res = client.Post("/api/v1/auth/login", json{{"email", email}, {"password", password}}.dump(), "application/json");
  return res ? res->status : 0;
}

}  // namespace

TEST(Cli, SeedDemoThenServeSignsInEveryDemoAccount) {
  TempDir data("kudiro-cli-test-");
  auto seeded = run("seed-demo --data " + data.path.string());
  EXPECT_EQ(seeded.status, 0);
  EXPECT_NE(seeded.out.find("owner@demo.kudiro.test"), std::string::npos);
  EXPECT_NE(seeded.out.find("demo-owner-1"), std::string::npos);
  // A second run leaves the data as it is.
  auto again = run("seed-demo --data " + data.path.string());
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.out.find("already"), std::string::npos);

  Served served(data.path);
  ASSERT_GT(served.port(), 0);
  struct Case {
    const char* email;
    const char* password;
  } cases[] = {{"owner@demo.kudiro.test", "demo-owner-1"},
               {"cashier@demo.kudiro.test", "demo-cashier-1"},
               {"clerk@demo.kudiro.test", "demo-clerk-1"}};
  for (const auto& c : cases) EXPECT_EQ(login(served.port(), c.email, c.password), 200) << c.email;

  httplib::Client client("127.0.0.1", served.port());
  auto res = client.Post("/api/v1/auth/login", json{{"email", "cashier@demo.kudiro.test"}, {"password", "demo-cashier-1"}}.dump(),
                         "application/json");
  auto user = json::parse(res->body)["data"]["user"];
  EXPECT_EQ(user["customPermissions"]["create_sales"], true);
  ASSERT_EQ(user["business"]["branches"].size(), 3u);
  EXPECT_EQ(user["business"]["branches"][2]["branchName"], "Ikeja Branch");
  EXPECT_EQ(user["business"]["branches"][2]["status"], "suspended");
  EXPECT_EQ(served.stop(), 0);
}

TEST(Cli, CreateBusinessChecksItsArguments) {
  TempDir data("kudiro-cli-test-");
  std::string base = "create-business --data " + data.path.string();
  struct Case {
    std::string args;
    int status;
  } cases[] = {
      {" --name 'Ayo Tailors' --type FASHION --owner-email ayo@tailor.test --owner-password ayo-secret-1", 0},
      {" --name 'Ayo Again' --type FASHION --owner-email ayo@tailor.test --owner-password ayo-secret-1", 1},
      {" --name X --type GROCERY --owner-email x@x.test --owner-password long-enough", 2},
      {" --name X --type POS --owner-email not-mail --owner-password long-enough", 2},
      {" --name X --type POS --owner-email x@x.test --owner-password short", 2},
      {" --type POS --owner-email x@x.test --owner-password long-enough", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(run(base + c.args).status, c.status) << c.args;
  EXPECT_EQ(run("no-such-command").status, 2);

  Served served(data.path);
  ASSERT_GT(served.port(), 0);
  EXPECT_EQ(login(served.port(), "ayo@tailor.test", "ayo-secret-1"), 200);
  EXPECT_EQ(served.stop(), 0);
}

TEST(Cli, SigtermLetsOpenWritesFinishAndKeepsTheDatabaseWhole) {
  TempDir data("kudiro-cli-test-");
  ASSERT_EQ(run("seed-demo --data " + data.path.string()).status, 0);
  Served served(data.path);
  ASSERT_GT(served.port(), 0);
  httplib::Client client("127.0.0.1", served.port());
  auto res = client.Post("/api/v1/auth/login", json{{"email", "owner@demo.kudiro.test"}, {"password", "demo-owner-1"}}.dump(),
                         "application/json");
  std::string token = json::parse(res->body)["data"]["accessToken"];
  httplib::Headers auth{{"Authorization", "Bearer " + token}};

  // Writers keep creating branches while the service is told to stop.
  std::atomic<int> answered{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&, w] {
      httplib::Client c("127.0.0.1", served.port());
      for (int i = 0; i < 50; ++i) {
        auto r = c.Post("/api/v1/branches", auth,
                        json{{"branchName", "W" + std::to_string(w) + "-" + std::to_string(i)}, {"location", "L"}}.dump(),
                        "application/json");
        if (!r) break;
        if (r->status == 201) ++answered;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(served.stop(), 0);
  for (auto& t : writers) t.join();

  // Every branch that was confirmed is there, and the file is intact.
  Served again(data.path);
  ASSERT_GT(again.port(), 0);
  httplib::Client c2("127.0.0.1", again.port());
  auto login2 = c2.Post("/api/v1/auth/login", json{{"email", "owner@demo.kudiro.test"}, {"password", "demo-owner-1"}}.dump(),
                        "application/json");
  std::string token2 = json::parse(login2->body)["data"]["accessToken"];
  auto list = c2.Get("/api/v1/branches", {{"Authorization", "Bearer " + token2}});
  auto count = json::parse(list->body)["data"].size();
  EXPECT_GE(count, 2u + static_cast<std::size_t>(answered.load()));
  EXPECT_LE(count, 2u + 200u);
  EXPECT_EQ(again.stop(), 0);
  std::string integrity;
  FILE* p = popen(("sqlite3 " + (data.path / "kudiro.sqlite3").string() + " 'PRAGMA integrity_check'").c_str(), "r");
  char line[128] = {0};
  if (p && fgets(line, sizeof line, p)) integrity = line;
  if (p) pclose(p);
  EXPECT_EQ(integrity, "ok\n");
}
