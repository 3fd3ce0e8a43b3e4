#pragma once
#include "http/router.hpp"

namespace kudiro::http {

// The one place every POST passes through before its handler.
Reply run_post(Request& req, const Handler& handler);

}  // namespace kudiro::http
