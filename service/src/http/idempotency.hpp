#pragma once
#include "http/router.hpp"

namespace kudiro::http {

// Every POST passes through here (see post_gate.cpp): a repeated Idempotency-Key is answered
// with the first result instead of writing again.
Reply idempotent_post(Request& req, const Handler& handler);

}  // namespace kudiro::http
