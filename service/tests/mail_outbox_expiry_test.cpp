// The outbox's rule for old mail: every message holds a password or a code, so one written more
// than a day ago (the service then ran without a mail server, or the server was away) is set
// aside in outbox/expired/, never mailed; a recent one is sent.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "mail/outbox_sender.hpp"
#include "support/service_process.hpp"

using namespace kudiro;
using namespace std::chrono;
using nlohmann::json;

namespace {

std::size_t json_files(const std::filesystem::path& dir) {
  std::size_t n = 0;
  if (std::filesystem::exists(dir))
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ".json";
  return n;
}

struct Case {
  const char* to;
  hours age;
  bool named_by_time;  // else judged by the file's last change, as a file put there by hand
  bool sent;
};

TEST(MailOutbox, MessagesOlderThanADayAreSetAsideUnsent) {
  const Case cases[] = {
      {"old@test.kudiro", hours(25), true, false},
      {"recent@test.kudiro", hours(23), true, true},
      {"old-by-hand@test.kudiro", hours(49), false, false},
      {"recent-by-hand@test.kudiro", hours(0), false, true},
  };
  test_support::TempDir outbox;
  for (const auto& c : cases) {
    auto written = system_clock::now() - c.age;
    char name[64];
    std::snprintf(name, sizeof name, "%015lld-000001.json",
                  static_cast<long long>(duration_cast<milliseconds>(written.time_since_epoch()).count()));
    auto file = outbox.path / (c.named_by_time ? std::string(name) : std::string(c.to) + ".json");
    std::ofstream(file) << json{{"to", c.to}, {"subject", "Your Kudiro account"}, {"body", "password: p-1\n"}}.dump();
    if (!c.named_by_time)
      std::filesystem::last_write_time(
          file, std::chrono::file_clock::from_sys(time_point_cast<system_clock::duration>(written)));
  }
  std::mutex mutex;
  std::set<std::string> delivered;
  {
    mail::OutboxSender sender(
        outbox.path,
        [&](const mail::MailMessage& m, const std::string&) {
          std::lock_guard lock(mutex);
          delivered.insert(m.to);
        },
        milliseconds(100), milliseconds(400));
    for (int i = 0; i < 400 && json_files(outbox.path) > 0; ++i) std::this_thread::sleep_for(milliseconds(25));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    EXPECT_EQ(delivered.count(c.to), c.sent ? 1u : 0u);
  }
  EXPECT_EQ(json_files(outbox.path / "sent"), 2u);
  EXPECT_EQ(json_files(outbox.path / "expired"), 2u);
  EXPECT_EQ(json_files(outbox.path), 0u);
}

}  // namespace
