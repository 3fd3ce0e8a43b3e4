#!/usr/bin/env bash
# Expense and debt lists over 100,000 of each in one business, beside the same server's /health
# and /branches routes, with the server's CPU time per request. Needs a built tree:
# KUDIRO_BUILD_DIR (default build). Usage:
#   bench/finance/run.sh [COUNT=100000] [SECONDS=10] [CONNECTIONS=8]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
COUNT="${1:-100000}" SECONDS_PER_RUN="${2:-10}" CONNECTIONS="${3:-8}"
bench_init finance

SEED="$(bench_seeder finance/seed_finance.cpp)"
bench_new_business "$WORK/data"
"$SEED" "$WORK/data" "$EMAIL" "$COUNT"
bench_start_server "$WORK/data"

run() { bench_run_cpu "$1" wrk/get.lua "$2"; }  # label, path
# A search reads all its matches once, and again after each write to its list; the wrk runs
# then page through what it remembered. That first read is timed on its own.
first_answer() {  # label, path: one request on its own, in ms
  bench_curl -o /dev/null -w "$1 first answer %{time_total}\n" -H "Authorization: Bearer $TOKEN" "$URL$2" |
    awk '{ $NF = sprintf("%.1f ms", $NF * 1000); print }'
}
echo "kudiro-service, $COUNT expenses and $COUNT debts in one business, wrk -t2 -c$CONNECTIONS -d${SECONDS_PER_RUN}s, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
echo "target: list p99 <= 20 ms"
first_answer "expenses search=diesel        " "/api/v1/expenses?search=diesel&page=1&limit=20"
first_answer "expenses search + category    " "/api/v1/expenses?search=depot&category=welfare&page=1&limit=20"
first_answer "debts RECEIVABLE search=olam  " "/api/v1/debts?type=RECEIVABLE&search=olam&page=1&limit=20"
run "baseline /health              " "/api/v1/health"
run "baseline /branches            " "/api/v1/branches"
run "expenses page 1               " "/api/v1/expenses?page=1&limit=20"
run "expenses category=utility     " "/api/v1/expenses?category=utility&page=1&limit=20"
run "expenses search=diesel        " "/api/v1/expenses?search=diesel&page=1&limit=20"
run "expenses search + category    " "/api/v1/expenses?search=depot&category=welfare&page=1&limit=20"
run "debts PAYABLE page 1          " "/api/v1/debts?type=PAYABLE&page=1&limit=20"
run "debts RECEIVABLE search=olam  " "/api/v1/debts?type=RECEIVABLE&search=olam&page=1&limit=20"
