#pragma once
// Answers remembered by Idempotency-Key, per business, so a write replayed
// from a client's queue is answered with its first result instead of being
// applied twice.
#include <cstdint>
#include <optional>
#include <string>

#include "storage/database.hpp"

namespace kudiro::storage {

// How long an answer is remembered: two days, so a till that was offline over
// a night and a day still replays safely.
inline constexpr std::int64_t kIdempotencyWindowMs = 48LL * 60 * 60 * 1000;

struct RememberedReply {
  std::string request_hash;  // path and body of the first request (only POSTs are remembered)
  int status = 0;
  std::string body;
};

std::optional<RememberedReply> find_remembered_reply(Database& db, const std::string& business_id,
                                                     const std::string& key, std::int64_t not_before_ms);
// The first answer wins: remembering a key twice keeps the earlier one.
void remember_reply(Database& db, const std::string& business_id, const std::string& key,
                    const RememberedReply& reply, std::int64_t now_ms);
// Drops answers older than the cutoff; returns how many.
std::int64_t forget_replies_before(Database& db, std::int64_t cutoff_ms);

}  // namespace kudiro::storage
