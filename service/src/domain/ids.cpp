#include "domain/ids.hpp"

#include <sodium.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace kudiro::domain {

namespace {
struct ProcessPart {
  unsigned char random[5];
  std::atomic<std::uint32_t> counter;
  ProcessPart() {
    randombytes_buf(random, sizeof random);
    counter = randombytes_uniform(1u << 24);
  }
};

ProcessPart& process_part() {
  static ProcessPart part;
  return part;
}
}  // namespace

// Seconds first, then this process's random part and a counter: new rows land at
// the end of every index keyed by id instead of on a random page of it, which
// is what keeps a busy till's writes to a few pages per sale.
std::string new_id() {
  auto& part = process_part();
  auto seconds = static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  std::uint32_t count = part.counter.fetch_add(1, std::memory_order_relaxed);
  unsigned char bytes[12] = {
      static_cast<unsigned char>(seconds >> 24), static_cast<unsigned char>(seconds >> 16),
      static_cast<unsigned char>(seconds >> 8),  static_cast<unsigned char>(seconds),
      part.random[0], part.random[1], part.random[2], part.random[3], part.random[4],
      static_cast<unsigned char>(count >> 16),   static_cast<unsigned char>(count >> 8),
      static_cast<unsigned char>(count)};
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return std::string(hex, sizeof bytes * 2);
}

bool is_id(std::string_view text) {
  if (text.size() != 24) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace kudiro::domain
