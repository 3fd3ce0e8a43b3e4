#!/usr/bin/env bash
# Item search over 100,000 items of one business, beside the same server's unsearched list and
# its /health route. The varied terms repeat, as a till's searches do; the last run never repeats
# a term, so it shows what a search costs the first time. Needs a built tree: KUDIRO_BUILD_DIR
# (default build). Usage:
#   bench/inventory/run.sh [ITEMS=100000] [SECONDS=10] [CONNECTIONS=8]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
ITEMS="${1:-100000}" SECONDS_PER_RUN="${2:-10}" CONNECTIONS="${3:-8}"
bench_init inventory

bench_kept_data inventory "$ITEMS-items"
if [ "$KEPT" = 0 ]; then
  bench_new_business "$DATA"
  "$(bench_seeder inventory/seed_items.cpp)" "$DATA" "$EMAIL" "$ITEMS"
  bench_data_seeded
fi
echo "$ITEMS items; $(bench_data_size)"
bench_start_server "$DATA"
BRANCH="$(bench_first_branch)"

echo "kudiro-service, $ITEMS items in one business, wrk -t2 -c$CONNECTIONS -d${SECONDS_PER_RUN}s, $(nproc) cores"
echo "target: search p99 <= 20 ms and >= 1000 requests/s"
bench_run "baseline /health           " wrk/get.lua "/api/v1/health"
bench_run "baseline list page 1       " wrk/get.lua "/api/v1/inventory?page=1&limit=20"
bench_run "till list (branch, 60)     " wrk/get.lua "/api/v1/inventory?branchId=$BRANCH&limit=60"
bench_run "search (20 varied terms)   " inventory/search.lua
bench_run "search, never seen before  " inventory/search_fresh.lua
