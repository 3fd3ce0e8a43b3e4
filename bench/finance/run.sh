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
# The storage layer's first answers, before the server holds the data: CPU time beside wall time.
"$(bench_seeder finance/first_answers.cpp)" "$WORK/data" "$EMAIL" 15
bench_start_server "$WORK/data"

run() { bench_run_cpu "$1" wrk/get.lua "$2"; }  # label, path
# A search's first answer (a term not asked since the last write to its list) is timed on its
# own; the wrk runs then ask the same search again and again.
first_answer() {  # label, path: one request on its own, in ms
  bench_curl -o /dev/null -w "$1 first answer %{time_total}\n" -H "Authorization: Bearer $TOKEN" "$URL$2" |
    awk '{ $NF = sprintf("%.1f ms", $NF * 1000); print }'
}
# One write to the list, then the first answer of a search over it, five times: each write
# leaves every earlier answer of the list out of date. Prints the five times in ms.
after_a_write() {  # label, path written to, JSON body, search path
  local times=""
  for round in 1 2 3 4 5; do
    bench_curl -o /dev/null -H "Authorization: Bearer $TOKEN" -H 'Content-Type: application/json' \
      -d "$3" "$URL$2"
    times+=" $(bench_curl -o /dev/null -w '%{time_total}' -H "Authorization: Bearer $TOKEN" "$URL$4" |
      awk '{ printf "%.1f", $1 * 1000 }')"
  done
  echo "$1 after a write:$times ms"
}
echo "kudiro-service, $COUNT expenses and $COUNT debts in one business, wrk -t2 -c$CONNECTIONS -d${SECONDS_PER_RUN}s, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
echo "target: list p99 <= 20 ms"
first_answer "expenses, first search of all " "/api/v1/expenses?search=zzzz&page=1&limit=20"
first_answer "debts, first search of all    " "/api/v1/debts?type=RECEIVABLE&search=zzzz&page=1&limit=20"
first_answer "expenses search=diesel        " "/api/v1/expenses?search=diesel&page=1&limit=20"
first_answer "expenses search + category    " "/api/v1/expenses?search=depot&category=welfare&page=1&limit=20"
first_answer "debts RECEIVABLE search=olam  " "/api/v1/debts?type=RECEIVABLE&search=olam&page=1&limit=20"
first_answer "baseline /branches            " "/api/v1/branches"
BRANCH="$(bench_first_branch)"
DAY="$(date -u +%F)"
after_a_write "expenses search=diesel        " /api/v1/expenses \
  "{\"title\":\"Generator diesel\",\"amount\":1500,\"category\":\"utility\",\"date\":\"$DAY\",\"branchId\":\"$BRANCH\"}" \
  "/api/v1/expenses?search=diesel&page=1&limit=20"
after_a_write "expenses search + category    " /api/v1/expenses \
  "{\"title\":\"Staff welfare\",\"amount\":800,\"category\":\"welfare\",\"description\":\"Bread from the depot\",\"date\":\"$DAY\",\"branchId\":\"$BRANCH\"}" \
  "/api/v1/expenses?search=depot&category=welfare&page=1&limit=20"
after_a_write "debts RECEIVABLE search=olam  " /api/v1/debts \
  "{\"type\":\"RECEIVABLE\",\"partyName\":\"Olam Ikeja\",\"amount\":5000,\"dateIncurred\":\"$DAY\"}" \
  "/api/v1/debts?type=RECEIVABLE&search=olam&page=1&limit=20"
first_answer "baseline /branches            " "/api/v1/branches"
run "baseline /health              " "/api/v1/health"
run "baseline /branches            " "/api/v1/branches"
run "expenses page 1               " "/api/v1/expenses?page=1&limit=20"
run "expenses category=utility     " "/api/v1/expenses?category=utility&page=1&limit=20"
run "expenses search=diesel        " "/api/v1/expenses?search=diesel&page=1&limit=20"
run "expenses search + category    " "/api/v1/expenses?search=depot&category=welfare&page=1&limit=20"
run "debts PAYABLE page 1          " "/api/v1/debts?type=PAYABLE&page=1&limit=20"
run "debts RECEIVABLE search=olam  " "/api/v1/debts?type=RECEIVABLE&search=olam&page=1&limit=20"
