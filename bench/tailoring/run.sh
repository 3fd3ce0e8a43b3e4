#!/usr/bin/env bash
# The orders board's list on loopback: GET /fashion/orders over a tailoring house
# with N orders, whole and filtered to one stage, one connection at a time (the
# figure is one request's latency), beside GET /branches of the same server and run.
# Target: p99 <= 50 ms at 10,000 orders. Needs a built tree: KUDIRO_BUILD_DIR (default build).
# Usage: bench/tailoring/run.sh [ORDERS=10000] [SECONDS=10]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${KUDIRO_BUILD_DIR:-$ROOT/build}"
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
ORDERS="${1:-10000}" SECONDS_PER_RUN="${2:-10}"
SERVICE="$BUILD/service/kudiro-service"
LIB="$BUILD/service/libkudiro_service_lib.a"
[ -x "$SERVICE" ] && [ -f "$LIB" ] || { echo "build first: ./kudiro build" >&2; exit 1; }

WORK="$(mktemp -d /tmp/kudiro-bench-tailoring.XXXXXX)"
SERVER_PID=""
cleanup() { if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi; rm -rf "$WORK"; }
trap cleanup EXIT

g++ -std=c++20 -O2 -I"$ROOT/service/src" "$ROOT/bench/tailoring/seed_orders.cpp" "$LIB" \
  $(pkg-config --libs sqlite3 libsodium cairo) -lzint -lpthread -o "$WORK/seed_orders"

EMAIL=bench-tailor@kudiro.test PASSWORD=bench-password-1
"$SERVICE" create-business --data "$WORK/data" --name "Bench Tailors" --type FASHION \
  --owner-email "$EMAIL" --owner-password "$PASSWORD" >/dev/null
"$WORK/seed_orders" "$WORK/data" "$EMAIL" "$ORDERS"

"$SERVICE" serve --listen 127.0.0.1:0 --data "$WORK/data" >"$WORK/serve.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 100); do grep -q listening "$WORK/serve.log" && break; sleep 0.1; done
URL="$(grep -o 'http://[0-9.:]*' "$WORK/serve.log" | head -1)"
TOKEN="$(curl -s -H 'Content-Type: application/json' -d "{\"email\":\"$EMAIL\",\"password\":\"$PASSWORD\"}" \
  "$URL/api/v1/auth/login" | sed -n 's/.*"accessToken":"\([^"]*\)".*/\1/p')"
[ -n "$TOKEN" ] || { echo "sign-in failed" >&2; exit 1; }
export TOKEN BENCH_WRK="$ROOT/bench/wrk"

run() {  # label, path
  BENCH_PATH="$2" wrk -t1 -c1 -d"${SECONDS_PER_RUN}s" -s "$ROOT/bench/wrk/get.lua" "$URL" | sed -n "s|^RESULT |$1 |p"
}
echo "kudiro-service on loopback, $ORDERS orders, wrk -t1 -c1 -d${SECONDS_PER_RUN}s, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
echo "target: GET /fashion/orders (all; status=cutting) p99 <= 50 ms"
run "baseline GET /branches              " "/api/v1/branches"
run "GET /fashion/orders (all)           " "/api/v1/fashion/orders?status="
run "GET /fashion/orders?status=cutting  " "/api/v1/fashion/orders?status=cutting"
run "GET /fashion/orders?page=1 (20)    " "/api/v1/fashion/orders?page=1"
