/*
 * Wraps libsodium for password hashing, random tokens, digests and one-time codes. Password
 * hashing and verifying each pass through a process-wide gate. The gate lets at most as many run
 * at once as the machine has hardware threads. The others wait until one finishes.
 */
#include "domain/secrets.hpp"

#include <sodium.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace kudiro::domain {
namespace {

// Each hash takes 32 MiB; more hashes at once than cores only adds memory, not speed.
class HashGate {
 public:
  // hardware_concurrency may return 0 when unknown; the floor of 1 keeps the gate from blocking
  // every caller forever.
  HashGate() : free_(std::max(1u, std::thread::hardware_concurrency())) {}
  void enter() {
    std::unique_lock lock(mutex_);
    // The predicate guards against spurious wakeups. A waiter proceeds only when a slot is
    // actually free.
    cv_.wait(lock, [&] { return free_ > 0; });
    --free_;
  }
  void leave() {
    {
      std::lock_guard lock(mutex_);
      ++free_;
    }
    // Notifies after unlocking, so the woken waiter can take the mutex at once; one slot freed
    // wakes one waiter.
    cv_.notify_one();
  }

 private:
  unsigned free_;
  std::mutex mutex_;
  std::condition_variable cv_;
};

// A function-local static is built once, on first use, with thread-safe initialisation.
HashGate& gate() {
  static HashGate g;
  return g;
}

// Takes a slot for its scope and gives it back in the destructor, so a hash that throws still
// frees its slot.
struct GateHold {
  GateHold() { gate().enter(); }
  ~GateHold() { gate().leave(); }
};

}  // namespace

void init_crypto() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

std::string hash_password(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  GateHold hold;
  if (crypto_pwhash_str(out, password.data(), password.size(), kPasswordOpsLimit, kPasswordMemLimit) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  // crypto_pwhash_str writes a NUL-terminated string, so the buffer converts directly into the
  // returned string.
  return out;
}

bool verify_password(const std::string& hash, std::string_view password) {
  GateHold hold;
  // Any nonzero result counts as a mismatch, including a stored hash that is not a valid hash
  // string.
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string generate_password() {
  static constexpr char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string out;
  // sizeof alphabet - 1 leaves out the terminating NUL. randombytes_uniform picks without modulo
  // bias.
  for (int i = 0; i < 12; ++i) out += alphabet[randombytes_uniform(sizeof alphabet - 1)];
  return out;
}

std::string random_token() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  // The encoded-length macro includes the terminating NUL; 32 bytes encode to 43 characters
  // without padding.
  char b64[sodium_base64_ENCODED_LEN(sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
  sodium_bin2base64(b64, sizeof b64, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  return b64;
}

std::string digest(std::string_view text) {
  unsigned char out[32];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, 0);
  // 32 bytes become 64 hex characters plus the NUL that sodium_bin2hex writes.
  char hex[sizeof out * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, out, sizeof out);
  return hex;
}

std::string six_digit_code() {
  // A value from 0 to 999999, zero-padded, so 42 becomes "000042". Eight bytes hold six digits and
  // the NUL.
  auto n = randombytes_uniform(1000000);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06u", n);
  return buf;
}

}  // namespace kudiro::domain
