#include "http/idempotency.hpp"

namespace kudiro::http {

// Keys are not remembered yet: the request is simply handled.
Reply idempotent_post(Request& req, const Handler& handler) { return handler(req); }

}  // namespace kudiro::http
