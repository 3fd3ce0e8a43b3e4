#include "http/idempotency.hpp"

#include <sodium.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>

#include "domain/sales_calendar.hpp"
#include "http/api_error.hpp"
#include "http/maker_field.hpp"
#include "storage/database.hpp"
#include "storage/idempotency_store.hpp"

namespace kudiro::http {

namespace {

constexpr std::size_t kMaxKeyLength = 200;
constexpr int kSweepEvery = 1000;  // POSTs between two sweeps of expired keys

// While one request with a key is being handled, a second one with the same
// key waits for it and is then answered from what the first remembered.
class KeyInFlight {
 public:
  explicit KeyInFlight(std::string id) : id_(std::move(id)) {
    std::unique_lock lock(mutex());
    released().wait(lock, [&] { return !keys().count(id_); });
    keys().insert(id_);
  }
  ~KeyInFlight() {
    {
      std::lock_guard lock(mutex());
      keys().erase(id_);
    }
    released().notify_all();
  }
  KeyInFlight(const KeyInFlight&) = delete;
  KeyInFlight& operator=(const KeyInFlight&) = delete;

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::condition_variable& released() {
    static std::condition_variable cv;
    return cv;
  }
  static std::set<std::string>& keys() {
    static std::set<std::string> k;
    return k;
  }
  std::string id_;
};

std::string digest_of(const std::string& text) {
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                     nullptr, 0);
  char hex[sizeof digest * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

// The same key sent with another request is a client fault, not a replay. A write that names its
// maker and the same write sent by its maker naming nobody are one request: the owner's session
// resending a staff member's queued write must get the answer to that member's first try, even
// when the first try did not name the maker. So the fingerprint holds the body without its maker
// field (members in one order) and the maker it stands for.
std::string request_fingerprint(Request& req) {
  const nlohmann::json* sent;
  try {
    sent = &req.json();
  } catch (const ApiError&) {
    return digest_of(req.raw.path + "\n" + req.raw.body);  // an upload, or a body its route refuses: as sent
  }
  std::string maker = req.auth().user_id;
  // Copied only when there is a maker field to leave out: most bodies have none.
  std::optional<nlohmann::json> without_maker;
  for (const auto& field : kMakerFields) {
    auto named = sent->find(field.name);
    if (named == sent->end() || !named->is_string()) continue;
    if (!named->get_ref<const std::string&>().empty()) maker = named->get<std::string>();
    if (!without_maker) without_maker = *sent;
    without_maker->erase(field.name);
  }
  const nlohmann::json& body = without_maker ? *without_maker : *sent;
  return digest_of(req.raw.path + "\n" + body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                   "\nmaker " + maker);
}

// How keys were fingerprinted before: the path and the body as sent. Kept while such keys can
// still be replayed (the idempotency window).
std::string earlier_request_fingerprint(const httplib::Request& raw) { return digest_of(raw.path + "\n" + raw.body); }

void sweep_expired_now_and_then(storage::Database& db, std::int64_t now_ms) {
  static std::atomic<int> posts{0};
  if (posts.fetch_add(1) % kSweepEvery == 0) storage::forget_replies_before(db, now_ms - storage::kIdempotencyWindowMs);
}

}  // namespace

Reply idempotent_post(Request& req, const Handler& handler) {
  std::string key = req.raw.get_header_value("Idempotency-Key");
  // Public POSTs (sign-in, registration) belong to no business yet and are
  // never queued for replay, so they are simply handled.
  if (key.empty() || !req.has_auth()) return handler(req);
  if (key.size() > kMaxKeyLength)
    throw ApiError::bad_request("Idempotency-Key must be at most " + std::to_string(kMaxKeyLength) + " characters.");

  const std::string& business_id = req.auth().business_id;
  std::string fingerprint = request_fingerprint(req);
  KeyInFlight in_flight(business_id + '\n' + key);

  std::int64_t now = domain::now_utc_ms();
  sweep_expired_now_and_then(req.db, now);
  if (auto seen = storage::find_remembered_reply(req.db, business_id, key, now - storage::kIdempotencyWindowMs)) {
    if (seen->request_hash != fingerprint && seen->request_hash != earlier_request_fingerprint(req.raw))
      throw ApiError(422, "This Idempotency-Key was already used for a different request.");
    // The first answer's text as it was sent, so members keep their order.
    Reply first;
    first.status = seen->status;
    first.bytes = seen->body;
    first.content_type = "application/json";
    first.headers["Idempotent-Replayed"] = "true";
    return first;
  }

  // The write and the key it answers commit together: a crash between the two
  // must not leave a sale booked whose key a replay would not find.
  storage::Transaction transaction(req.db);
  Reply reply = handler(req);
  // Only a successful JSON answer is remembered: a refused request changed
  // nothing and may be corrected and sent again under the same key.
  // A JSON answer written out as text by its route (to keep the order of its members) counts too.
  bool json_text = reply.content_type == "application/json";
  if (reply.status >= 200 && reply.status < 300 && (reply.content_type.empty() || json_text)) {
    std::string text =
        json_text ? reply.bytes : reply.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    storage::remember_reply(req.db, business_id, key, {fingerprint, reply.status, text}, now);
    if (!json_text && reply.status != 204) {
      // Sent as written here rather than written out a second time.
      reply.bytes = std::move(text);
      reply.content_type = "application/json";
    }
  }
  transaction.commit();
  return reply;
}

}  // namespace kudiro::http
