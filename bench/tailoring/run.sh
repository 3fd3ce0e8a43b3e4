#!/usr/bin/env bash
# The orders board's list on loopback: GET /fashion/orders over a tailoring house
# with N orders, whole and filtered to one stage, one connection at a time (the
# figure is one request's latency), beside GET /branches of the same server and run.
# Each line also gives the server's CPU time per request, the steadier figure on a loaded machine.
# Target: p99 <= 50 ms at 10,000 orders. Needs a built tree: KUDIRO_BUILD_DIR (default build).
# Usage: bench/tailoring/run.sh [ORDERS=10000] [SECONDS=10]
set -euo pipefail
EMAIL=bench-tailor@kudiro.test
source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
ORDERS="${1:-10000}" SECONDS_PER_RUN="${2:-10}"
bench_init tailoring

SEED="$(bench_seeder tailoring/seed_orders.cpp)"
bench_new_business "$WORK/data" FASHION "Bench Tailors"
"$SEED" "$WORK/data" "$EMAIL" "$ORDERS"
bench_start_server "$WORK/data"

THREADS=1 CONNECTIONS=1
run() { bench_run_cpu "$1" wrk/get.lua "$2"; }  # label, path
echo "kudiro-service on loopback, $ORDERS orders, wrk -t1 -c1 -d${SECONDS_PER_RUN}s, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
echo "target: GET /fashion/orders (all; status=cutting) p99 <= 50 ms"
run "baseline GET /branches              " "/api/v1/branches"
run "GET /fashion/orders (all)           " "/api/v1/fashion/orders?status="
run "GET /fashion/orders?status=cutting  " "/api/v1/fashion/orders?status=cutting"
run "GET /fashion/orders?page=1 (20)    " "/api/v1/fashion/orders?page=1"
