#!/usr/bin/env bash
# Selling on loopback, each figure beside a baseline of the same server and run:
#   1. POST /sales with 4 lines (one in four part-paid) under unique Idempotency-Keys, beside
#      GET /health and an authenticated GET /branches; then stock, sales and debts are checked.
#   2. GET /analytics/dashboard over a business with N sale lines, beside GET /branches, one
#      connection at a time: the figure is the latency of one request, not of a queue.
# Needs a built tree: KUDIRO_BUILD_DIR (default build). Usage:
#   bench/sales/run.sh [LINES=1000000] [SECONDS=10] [CONNECTIONS=8]
# LINES=0 runs part 1 only.
# SERVE_ARGS adds options to `kudiro-service serve` (for example "--threads 4").
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
LINES="${1:-1000000}" SECONDS_PER_RUN="${2:-10}" CONNECTIONS="${3:-8}"
bench_init sales
SEED="$(bench_seeder sales/seed_sales.cpp)"

THREADS=2
echo "kudiro-service on loopback, wrk -t2 -c$CONNECTIONS -d${SECONDS_PER_RUN}s, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"

# 1. Recording sales.
bench_new_business "$WORK/till"
ITEMS="$("$SEED" "$WORK/till" "$EMAIL" items | tr '\n' ' ')"
export ITEMS
bench_start_server "$WORK/till"
BRANCH="$(bench_first_branch)"
export BRANCH
echo "target: POST /sales with 4 lines >= 2500 sales/s, p99 <= 10 ms (synchronous=FULL), stock and debts consistent afterwards"
bench_run_cpu "baseline GET /health         " wrk/get.lua "/api/v1/health"
bench_run_cpu "baseline GET /branches       " wrk/get.lua "/api/v1/branches"
bench_run_cpu "POST /sales (4 lines)        " sales/post_sale.lua
bench_stop_server
"$SEED" "$WORK/till" "$EMAIL" check $ITEMS
[ "$LINES" = 0 ] && exit 0

# 2. The dashboard over many sale lines.
bench_kept_data sales-dashboard "$LINES-lines"
if [ "$KEPT" = 0 ]; then
  bench_new_business "$DATA"
  "$SEED" "$DATA" "$EMAIL" lines "$LINES"
  bench_data_seeded
fi
echo "$LINES sale lines (4 a sale over 200 items); $(bench_data_size)"
bench_start_server "$DATA"
THREADS=1 CONNECTIONS=1
echo "target: GET /analytics/dashboard over $LINES sale lines <= 100 ms (wrk -t1 -c1, load $(cut -d' ' -f1 /proc/loadavg))"
bench_run "baseline GET /branches       " wrk/get.lua "/api/v1/branches"
bench_run "GET /analytics/dashboard     " wrk/get.lua "/api/v1/analytics/dashboard"
bench_run "GET /sales (page 1)          " wrk/get.lua "/api/v1/sales?page=1&limit=20"
bench_stop_server
