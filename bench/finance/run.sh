#!/usr/bin/env bash
# Expense and debt lists over 100,000 of each in one business, beside the same server's /health
# route. Needs a built tree: KUDIRO_BUILD_DIR (default build). Usage:
#   bench/finance/run.sh [COUNT=100000] [SECONDS=10] [CONNECTIONS=8]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
COUNT="${1:-100000}" SECONDS_PER_RUN="${2:-10}" CONNECTIONS="${3:-8}"
bench_init finance

SEED="$(bench_seeder finance/seed_finance.cpp)"
bench_new_business "$WORK/data"
"$SEED" "$WORK/data" "$EMAIL" "$COUNT"
bench_start_server "$WORK/data"

run() { bench_run "$1" wrk/get.lua "$2"; }  # label, path
echo "kudiro-service, $COUNT expenses and $COUNT debts in one business, wrk -t2 -c$CONNECTIONS -d${SECONDS_PER_RUN}s, $(nproc) cores"
echo "target: list p99 <= 20 ms"
run "baseline /health              " "/api/v1/health"
run "expenses page 1               " "/api/v1/expenses?page=1&limit=20"
run "expenses category=utility     " "/api/v1/expenses?category=utility&page=1&limit=20"
run "expenses search=diesel        " "/api/v1/expenses?search=diesel&page=1&limit=20"
run "expenses search + category    " "/api/v1/expenses?search=depot&category=welfare&page=1&limit=20"
run "debts PAYABLE page 1          " "/api/v1/debts?type=PAYABLE&page=1&limit=20"
run "debts RECEIVABLE search=olam  " "/api/v1/debts?type=RECEIVABLE&search=olam&page=1&limit=20"
