/*
 * Keeps one remembered reply per business and key. A reply is found only while it is newer than a
 * caller-given cutoff, is replaced only once it is older than the window, and is purged by cutoff.
 */
#include "storage/idempotency_store.hpp"

namespace kudiro::storage {

std::optional<RememberedReply> find_remembered_reply(Database& db, const std::string& business_id,
                                                     const std::string& key, std::int64_t not_before_ms) {
  // created_at >= not_before_ms hides an older row, so it reports as not found even while it is
  // still stored.
  auto q = db.prepare(
      "SELECT request_hash, status, body FROM idempotency_keys"
      " WHERE business_id = ?1 AND idem_key = ?2 AND created_at >= ?3");
  q.args(business_id, key, not_before_ms);
  if (!q.step()) return std::nullopt;
  return RememberedReply{q.text(0), static_cast<int>(q.i64(1)), q.text(2)};
}

// With the 48-hour window, a stored row is overwritten only if its created_at is more than
// 172,800,000 ms before now_ms. Otherwise the insert does nothing and the earlier reply stays.
void remember_reply(Database& db, const std::string& business_id, const std::string& key,
                    const RememberedReply& reply, std::int64_t now_ms) {
  // An expired entry under the same key gives way to the new answer.
  db.prepare(
        "INSERT INTO idempotency_keys (business_id, idem_key, request_hash, status, body, created_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (business_id, idem_key) DO UPDATE SET"
        " request_hash = excluded.request_hash, status = excluded.status, body = excluded.body,"
        " created_at = excluded.created_at WHERE idempotency_keys.created_at < ?7")
      .args(business_id, key, reply.request_hash, reply.status, reply.body, now_ms, now_ms - kIdempotencyWindowMs)
      .run();
}

// Returns the number of rows this delete removed, read from changes() right after it.
std::int64_t forget_replies_before(Database& db, std::int64_t cutoff_ms) {
  db.prepare("DELETE FROM idempotency_keys WHERE created_at < ?1").args(cutoff_ms).run();
  return db.changes();
}

}  // namespace kudiro::storage
