#!/usr/bin/env bash
# Selling on loopback, each figure beside a baseline of the same server and run:
#   1. POST /sales with 4 lines (one in four part-paid) under unique Idempotency-Keys, beside
#      GET /health and an authenticated GET /branches; then stock, sales and debts are checked.
#   2. GET /analytics/dashboard over a business with N sale lines, beside GET /branches, one
#      connection at a time: the figure is the latency of one request, not of a queue.
# Needs a built tree: KUDIRO_BUILD_DIR (default build). Usage:
#   bench/sales/run.sh [LINES=1000000] [SECONDS=10] [CONNECTIONS=8]
# SERVE_ARGS adds options to `kudiro-service serve` (for example "--threads 4").
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${KUDIRO_BUILD_DIR:-$ROOT/build}"
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
LINES="${1:-1000000}" SECONDS_PER_RUN="${2:-10}" CONNECTIONS="${3:-8}"
SERVICE="$BUILD/service/kudiro-service"
LIB="$BUILD/service/libkudiro_service_lib.a"
[ -x "$SERVICE" ] && [ -f "$LIB" ] || { echo "build first: ./kudiro build" >&2; exit 1; }

WORK="$(mktemp -d /tmp/kudiro-bench-sales.XXXXXX)"
SERVER_PID=""
stop_server() { if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; SERVER_PID=""; fi; }
cleanup() { stop_server; rm -rf "$WORK"; }
trap cleanup EXIT

g++ -std=c++20 -O2 -I"$ROOT/service/src" "$ROOT/bench/sales/seed_sales.cpp" "$LIB" \
  $(pkg-config --libs sqlite3 libsodium cairo) -lzint -lpthread -o "$WORK/seed_sales"

EMAIL=bench-owner@kudiro.test PASSWORD=bench-password-1

start_server() {  # data dir
  "$SERVICE" serve --listen 127.0.0.1:0 --data "$1" ${SERVE_ARGS:-} >"$WORK/serve.log" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 100); do grep -q listening "$WORK/serve.log" && break; sleep 0.1; done
  URL="$(grep -o 'http://[0-9.:]*' "$WORK/serve.log" | head -1)"
  TOKEN="$(curl -s -H 'Content-Type: application/json' \
    -d "{\"email\":\"$EMAIL\",\"password\":\"$PASSWORD\"}" "$URL/api/v1/auth/login" |
    sed -n 's/.*"accessToken":"\([^"]*\)".*/\1/p')"
  [ -n "$TOKEN" ] || { echo "sign-in failed" >&2; exit 1; }
  export TOKEN
}

export BENCH_WRK="$ROOT/bench/wrk"  # the shared request and summary scripts
run() {  # label, lua script under bench/, [path]
  BENCH_PATH="${3:-}" wrk -t"$THREADS" -c"$CONNECTIONS" -d"${SECONDS_PER_RUN}s" -s "$ROOT/bench/$2" "$URL" |
    sed -n "s|^RESULT |$1 |p"
}

new_business() {  # data dir
  "$SERVICE" create-business --data "$1" --name "Bench Shop" --type POS \
    --owner-email "$EMAIL" --owner-password "$PASSWORD" >/dev/null
}

THREADS=2
echo "kudiro-service on loopback, wrk -t2 -c$CONNECTIONS -d${SECONDS_PER_RUN}s, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"

# 1. Recording sales.
new_business "$WORK/till"
ITEMS="$("$WORK/seed_sales" "$WORK/till" "$EMAIL" items | tr '\n' ' ')"
export ITEMS
start_server "$WORK/till"
BRANCH="$(curl -s -H "Authorization: Bearer $TOKEN" "$URL/api/v1/branches" | sed -n 's/.*"_id":"\([0-9a-f]*\)".*/\1/p' | head -1)"
export BRANCH
echo "target: POST /sales with 4 lines >= 1000 sales/s, stock and debts consistent afterwards"
run "baseline GET /health         " wrk/get.lua "/api/v1/health"
run "baseline GET /branches       " wrk/get.lua "/api/v1/branches"
run "POST /sales (4 lines)        " sales/post_sale.lua
stop_server
"$WORK/seed_sales" "$WORK/till" "$EMAIL" check $ITEMS

# 2. The dashboard over many sale lines.
new_business "$WORK/dash"
"$WORK/seed_sales" "$WORK/dash" "$EMAIL" lines "$LINES"
start_server "$WORK/dash"
THREADS=1 CONNECTIONS=1
echo "target: GET /analytics/dashboard over $LINES sale lines <= 100 ms (wrk -t1 -c1, load $(cut -d' ' -f1 /proc/loadavg))"
run "baseline GET /branches       " wrk/get.lua "/api/v1/branches"
run "GET /analytics/dashboard     " wrk/get.lua "/api/v1/analytics/dashboard"
run "GET /sales (page 1)          " wrk/get.lua "/api/v1/sales?page=1&limit=20"
stop_server
