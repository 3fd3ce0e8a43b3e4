#!/usr/bin/env bash
# The stock analytics and expiry reads over a large shop, one connection at a time (the figure is
# the latency of one request, not of a queue), each beside GET /branches on the same server and run:
# N items, each with an expiry day, and M sale lines over those items in the past year.
# Needs a built tree: KUDIRO_BUILD_DIR (default build). Usage:
#   bench/stock-analytics/run.sh [ITEMS=100000] [LINES=1000000] [SECONDS=10]
# The seeded business is kept for the next run with the same sizes (KEEP_DATA in bench/lib/service.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
ITEMS="${1:-100000}" LINES="${2:-1000000}" SECONDS_PER_RUN="${3:-10}"
bench_init stock-analytics

bench_big_business "$ITEMS" "$LINES" 0
bench_start_server "$DATA"

# The shop's days are Lagos days (UTC+1 all year).
TODAY="$(TZ=Africa/Lagos date +%F)"
MONTH_AGO="$(TZ=Africa/Lagos date -d '29 days ago' +%F)"
YEAR_AGO="$(TZ=Africa/Lagos date -d '364 days ago' +%F)"
answer_size() {  # path → bytes of its answer
  curl -s -o /dev/null -w '%{size_download}' -H "Authorization: Bearer $TOKEN" "$URL$1"
}
service_cpu_ms() {  # path → the service's own CPU milliseconds per request, over 3 requests after a first
  local ticks=(0 0) i
  curl -s -o /dev/null -H "Authorization: Bearer $TOKEN" "$URL$1"
  ticks[0]=$(awk '{print $14 + $15}' "/proc/$SERVER_PID/stat")
  for i in 1 2 3; do curl -s -o /dev/null -H "Authorization: Bearer $TOKEN" "$URL$1"; done
  ticks[1]=$(awk '{print $14 + $15}' "/proc/$SERVER_PID/stat")
  echo $(( (ticks[1] - ticks[0]) * 1000 / $(getconf CLK_TCK) / 3 ))
}

THREADS=1 CONNECTIONS=1 TIMEOUT=60s
echo "kudiro-service, $ITEMS items with expiry days, $LINES sale lines over them in a year;"
echo "wrk -t1 -c1 -d${SECONDS_PER_RUN}s, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
echo "targets (p50): stock analytics <= 300 ms; sales analytics <= 150 ms (30 days), <= 600 ms (year);"
echo "               expiry summary and expiry page 1 (1m) <= 20 ms each"
echo "stock analytics answer: $(answer_size /api/v1/inventory/analytics/stock) bytes;" \
  "sales analytics answer (year): $(answer_size "/api/v1/sales/analytics/available-items?startDate=$YEAR_AGO&endDate=$TODAY") bytes"
bench_run "baseline GET /branches                " wrk/get.lua "/api/v1/branches"
bench_run "GET /inventory/analytics/stock        " wrk/get.lua "/api/v1/inventory/analytics/stock"
bench_run "sales analytics, 30 days              " wrk/get.lua "/api/v1/sales/analytics/available-items?startDate=$MONTH_AGO&endDate=$TODAY"
bench_run "sales analytics, the year             " wrk/get.lua "/api/v1/sales/analytics/available-items?startDate=$YEAR_AGO&endDate=$TODAY"
bench_run "GET /inventory/expiry/summary         " wrk/get.lua "/api/v1/inventory/expiry/summary"
bench_run "GET /inventory/expiry?range=1m page 1 " wrk/get.lua "/api/v1/inventory/expiry?range=1m&page=1&limit=20"
bench_run "baseline GET /branches (again)        " wrk/get.lua "/api/v1/branches"
# A request slower than a run never completes within it and wrk reports nothing; the service's own
# CPU time per request is a figure every run has, and is less moved by a loaded machine than latency.
echo "service CPU per request (ms):" \
  "branches $(service_cpu_ms /api/v1/branches)," \
  "stock analytics $(service_cpu_ms /api/v1/inventory/analytics/stock)," \
  "sales 30 days $(service_cpu_ms "/api/v1/sales/analytics/available-items?startDate=$MONTH_AGO&endDate=$TODAY")," \
  "sales year $(service_cpu_ms "/api/v1/sales/analytics/available-items?startDate=$YEAR_AGO&endDate=$TODAY")," \
  "expiry summary $(service_cpu_ms /api/v1/inventory/expiry/summary)," \
  "expiry page 1 $(service_cpu_ms "/api/v1/inventory/expiry?range=1m&page=1&limit=20")"
