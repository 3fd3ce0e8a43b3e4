#!/usr/bin/env bash
# Every list a screen opens, page 1 and page 1,000, on one connection over a chain's head office
# (bench/scale/seed.sh's business, plus expenses, debts and audit entries of its size), beside the
# same server's /branches; then the dashboard and the reports, item search and the till's list,
# and the server's memory. wrk -t1 -c1, so p99 is what one screen waits for. Needs a built tree:
# KUDIRO_BUILD_DIR (default build). Usage:
#   bench/scale/lists.sh [ITEMS=1000000] [LINES=5000000] [CUSTOMERS=100000] [SECONDS=5]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
SECONDS_PER_RUN="${4:-5}" THREADS=1 CONNECTIONS=1
bench_init scale-lists
bench_big_business "${1:-1000000}" "${2:-5000000}" "${3:-100000}"

# The finance lists and the audit log, once per kept folder (each part marked when it is whole).
FINANCE=100000 AUDIT=250000
if [ ! -f "$DATA/finance-seeded" ]; then
  "$(bench_seeder finance/seed_finance.cpp)" "$DATA" "$EMAIL" "$FINANCE"
  touch "$DATA/finance-seeded"
fi
if [ ! -f "$DATA/audit-seeded" ]; then
  started=$SECONDS
  "$(bench_seeder admin/seed_admin.cpp)" "$DATA" "$EMAIL" audit "$AUDIT"
  touch "$DATA/audit-seeded"
  echo "seeded $AUDIT audit entries in $((SECONDS - started)) s" >&2
fi
echo "and $FINANCE expenses, $FINANCE debts, $AUDIT audit entries; $(bench_data_size)"

bench_start_server "$DATA"
BRANCH="$(bench_first_branch)"
first_id() {  # path → the first "_id" of its answer
  bench_curl -H "Authorization: Bearer $TOKEN" "$URL/api/v1/$1" | sed -n 's/[^[]*\[{"_id":"\([0-9a-f]*\)".*/\1/p'
}
CATEGORY="$(first_id "categories/business?page=1&limit=1")"
CUSTOMER="$(first_id "customers?page=1&limit=1")"
DAY="$(date -u +%F)"
MONTH="$(date -u +%-m)" YEAR="$(date -u +%Y)"
FROM="$(date -u -d '-30 days' +%F)"

resident() {  # the server's resident memory now and at its peak
  awk '/^VmRSS|^VmHWM/ { printf "%s %d MB  ", $1, $2 / 1024 }' "/proc/$SERVER_PID/status"
  echo
}
run() { bench_run_cpu "$1" wrk/get.lua "/api/v1/$2"; }
both_pages() {  # label, path and its filters (page and limit are added)
  local join="?"
  case "$2" in *\?*) join="&" ;; esac
  run "$1 page 1    " "$2${join}page=1&limit=20"
  run "$1 page 1000 " "$2${join}page=1000&limit=20"
}

echo "kudiro-service, wrk -t1 -c1 -d${SECONDS_PER_RUN}s, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
echo "memory after start: $(resident)"
echo "targets: every list page 1 and page 1000 p99 <= 10 ms; dashboard and reports <= 50 ms;"
echo "         search p99 <= 20 ms (never seen before), <= 10 ms (repeated); till list p99 <= 5 ms; memory <= 300 MB"
run "baseline /branches                     " "branches"
both_pages "sales history                          " "sales"
both_pages "sales history, search               " "sales?search=rice"
both_pages "sales history, branch               " "sales?branchId=$BRANCH"
both_pages "sales history, category             " "sales?category=$CATEGORY"
both_pages "sales history, one day              " "sales?date=$DAY"
both_pages "sales history, 30 days              " "sales?startDate=$FROM&endDate=$DAY"
both_pages "sales history, month                " "sales?month=$MONTH&year=$YEAR"
both_pages "sales of one customer               " "sales?customerId=$CUSTOMER"
both_pages "customers                           " "customers"
both_pages "customers, search                   " "customers?search=ade"
both_pages "debts                               " "debts?type=RECEIVABLE"
both_pages "expenses                            " "expenses"
both_pages "audit log                           " "audit-logs"
both_pages "stock list                          " "inventory"
both_pages "expiry list, 3 months               " "inventory/expiry?range=3m"
both_pages "expiry list, expired                " "inventory/expiry?range=expired"
run "dashboard                              " "analytics/dashboard"
run "dashboard, branch                      " "analytics/dashboard?branchId=$BRANCH"
run "reports                                " "analytics/aggregated-reports"
run "till list (branch, 60)                 " "inventory?branchId=$BRANCH&limit=60"
bench_run_cpu "search, repeated terms                 " inventory/search.lua
bench_run_cpu "search, never seen before              " inventory/search_fresh.lua
run "baseline /branches                     " "branches"
echo "memory after the runs: $(resident)"
