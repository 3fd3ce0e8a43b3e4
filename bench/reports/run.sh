#!/usr/bin/env bash
# The monthly reports over a large business beside a business a hundred times smaller, both in
# one data folder and served by the same process: GET /analytics/aggregated-reports one request
# at a time (the figure is one request's latency), with GET /branches as the floor, then the
# ratio of the two p99s. Sales are seeded as bench/sales does (4 lines each over the past year),
# expenses as bench/finance does (over two years). Needs a built tree: KUDIRO_BUILD_DIR
# (default build). Targets: p99 <= 100 ms and <= 2x the small business's. Usage:
#   bench/reports/run.sh [LINES=1000000] [EXPENSES=100000] [SECONDS=10]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
LINES="${1:-1000000}" EXPENSES="${2:-100000}" SECONDS_PER_RUN="${3:-10}"
bench_init reports

SALES="$(bench_seeder sales/seed_sales.cpp)"
MONEY="$(bench_seeder finance/seed_finance.cpp)"
SMALL=bench-small@kudiro.test
bench_new_business "$WORK/data" POS "Bench Shop"
bench_new_business "$WORK/data" POS "Small Shop" "$SMALL"
"$SALES" "$WORK/data" "$EMAIL" lines "$LINES"
"$MONEY" "$WORK/data" "$EMAIL" "$EXPENSES" 0
"$SALES" "$WORK/data" "$SMALL" lines $((LINES / 100))
"$MONEY" "$WORK/data" "$SMALL" $((EXPENSES / 100)) 0
bench_start_server "$WORK/data"
BIG_TOKEN="$TOKEN" SMALL_TOKEN="$(bench_sign_in "$SMALL")"

THREADS=1 CONNECTIONS=1
report() { TOKEN="$1" bench_run "$2" wrk/get.lua "/api/v1/analytics/aggregated-reports"; }
figure() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }  # name, RESULT line
echo "kudiro-service on loopback, wrk -t1 -c1 -d${SECONDS_PER_RUN}s, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
echo "target: GET /analytics/aggregated-reports p99 <= 100 ms and <= 2x the small business's"
TOKEN="$BIG_TOKEN" bench_run "baseline GET /branches                  " wrk/get.lua "/api/v1/branches"
small="$(report "$SMALL_TOKEN" "reports, $((LINES / 100)) lines + $((EXPENSES / 100)) expenses")"
echo "$small"
big="$(report "$BIG_TOKEN" "reports, $LINES lines + $EXPENSES expenses")"
echo "$big"
for f in p50_ms p99_ms; do
  awk -v name="$f" -v big="$(figure "$f" "$big")" -v small="$(figure "$f" "$small")" \
    'BEGIN { if (small > 0) printf "%s ratio large/small: %.2f\n", name, big / small }'
done
