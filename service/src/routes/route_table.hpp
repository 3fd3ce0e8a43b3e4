#pragma once
#include "http/router.hpp"

namespace kudiro::routes {

// Adds every endpoint group's routes to the router.
void register_all_routes(http::Router& router);

}  // namespace kudiro::routes
