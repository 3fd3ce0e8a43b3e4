/*
 * Checks the id maker and its checker. Four threads each make 5000 ids; every id must be valid,
 * all 20000 must differ, and each thread's ids must rise with at most one step down. Each id must
 * begin with eight hex digits giving the second it was made, and is_id must accept exactly 24
 * lower-case hex digits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "domain/ids.hpp"

using kudiro::domain::is_id;
using kudiro::domain::new_id;

TEST(Ids, UniqueAcrossThreadsAndIncreasingWithinOne) {
  constexpr int kThreads = 4, kEach = 5000;
  std::vector<std::vector<std::string>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&made, t] {
      for (int i = 0; i < kEach; ++i) made[t].push_back(new_id());
    });
  for (auto& t : threads) t.join();
  std::set<std::string> all;
  for (const auto& ids : made) {
    int descents = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      ASSERT_TRUE(is_id(ids[i])) << ids[i];
      // Plain string comparison gives the order here, because every id has passed is_id and so has
      // the same length and lower-case hex digits.
      if (i > 0 && ids[i] <= ids[i - 1]) ++descents;
      all.insert(ids[i]);
    }
    // The counter may wrap once within a second; anything more means ids land out of order.
    EXPECT_LE(descents, 1);
  }
  // The set merges duplicates, so the size reaches 20000 only if no id was made twice, within a
  // thread or across threads.
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST(Ids, BeginWithTheCreationSecond) {
  auto now = [] {
    return static_cast<unsigned long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  };
  auto before = now();
  auto id = new_id();
  auto after = now();
  // The first 8 hex digits read as Unix seconds. Reading the clock before and after the call
  // allows for new_id crossing into the next second.
  auto second = std::stoul(id.substr(0, 8), nullptr, 16);
  EXPECT_GE(second, before);
  EXPECT_LE(second, after);
}

TEST(Ids, IsIdAcceptsOnlyTwentyFourLowerHexDigits) {
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {"0123456789abcdef01234567", true},  {"0123456789ABCDEF01234567", false}, {"0123456789abcdef0123456", false},
      {"0123456789abcdef012345678", false}, {"0123456789abcdeg01234567", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_id(c.text), c.ok) << c.text;
}
