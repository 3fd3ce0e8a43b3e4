// A liveness probe: answers without touching the database, so it is also the HTTP stack's floor
// in benchmarks.
#include "http/router.hpp"

namespace kudiro::routes {

using namespace http;

void register_health_routes(Router& r) {
  r.get("/health", Access::Public, [](Request&) { return Reply::ok({{"status", "ok"}}); });
}

}  // namespace kudiro::routes
