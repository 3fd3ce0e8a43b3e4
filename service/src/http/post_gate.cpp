/*
 * Sends every POST through the idempotency check before its handler.
 */
#include "http/post_gate.hpp"

#include "http/idempotency.hpp"

namespace kudiro::http {

Reply run_post(Request& req, const Handler& handler) { return idempotent_post(req, handler); }

}  // namespace kudiro::http
