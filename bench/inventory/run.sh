#!/usr/bin/env bash
# Item search over 100,000 items of one business, beside the same server's unsearched list and
# its /health route. The varied terms repeat, as a till's searches do; the last run never repeats
# a term, so it shows what a search costs the first time. Needs a built tree: KUDIRO_BUILD_DIR
# (default build). Usage:
#   bench/inventory/run.sh [ITEMS=100000] [SECONDS=10] [CONNECTIONS=8]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${KUDIRO_BUILD_DIR:-$ROOT/build}"
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
ITEMS="${1:-100000}" SECONDS_PER_RUN="${2:-10}" CONNECTIONS="${3:-8}"
SERVICE="$BUILD/service/kudiro-service"
LIB="$BUILD/service/libkudiro_service_lib.a"
[ -x "$SERVICE" ] && [ -f "$LIB" ] || { echo "build first: ./kudiro build" >&2; exit 1; }

WORK="$(mktemp -d /tmp/kudiro-bench-inventory.XXXXXX)"
SERVER_PID=""
cleanup() { [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null; wait 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT

g++ -std=c++20 -O2 -I"$ROOT/service/src" "$ROOT/bench/inventory/seed_items.cpp" "$LIB" \
  $(pkg-config --libs sqlite3 libsodium cairo) -lzint -lpthread -o "$WORK/seed_items"

EMAIL=bench-owner@kudiro.test PASSWORD=bench-password-1
"$SERVICE" create-business --data "$WORK/data" --name "Bench Shop" --type POS \
  --owner-email "$EMAIL" --owner-password "$PASSWORD" >/dev/null
"$WORK/seed_items" "$WORK/data" "$EMAIL" "$ITEMS"

"$SERVICE" serve --listen 127.0.0.1:0 --data "$WORK/data" >"$WORK/serve.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 100); do grep -q "listening on" "$WORK/serve.log" && break; sleep 0.1; done
URL="$(grep -o 'http://[0-9.:]*' "$WORK/serve.log" | head -1)"
TOKEN="$(curl -s -H 'Content-Type: application/json' \
  -d "{\"email\":\"$EMAIL\",\"password\":\"$PASSWORD\"}" "$URL/api/v1/auth/login" |
  sed -n 's/.*"accessToken":"\([^"]*\)".*/\1/p')"
[ -n "$TOKEN" ] || { echo "sign-in failed" >&2; exit 1; }
export TOKEN

export BENCH_WRK="$ROOT/bench/wrk"  # the shared request and summary scripts
run() {  # label, lua script under bench/, [path]
  local label="$1" script="$2"
  BENCH_PATH="${3:-}" wrk -t2 -c"$CONNECTIONS" -d"${SECONDS_PER_RUN}s" -s "$ROOT/bench/$script" "$URL" |
    sed -n "s|^RESULT |$label |p"
}
BRANCH="$(curl -s -H "Authorization: Bearer $TOKEN" "$URL/api/v1/branches" | sed -n 's/.*"_id":"\([0-9a-f]*\)".*/\1/p' | head -1)"

echo "kudiro-service, $ITEMS items in one business, wrk -t2 -c$CONNECTIONS -d${SECONDS_PER_RUN}s, $(nproc) cores"
echo "target: search p99 <= 20 ms and >= 1000 requests/s"
run "baseline /health           " wrk/get.lua "/api/v1/health"
run "baseline list page 1       " wrk/get.lua "/api/v1/inventory?page=1&limit=20"
run "till list (branch, 60)     " wrk/get.lua "/api/v1/inventory?branchId=$BRANCH&limit=60"
run "search (20 varied terms)   " inventory/search.lua
run "search, never seen before  " inventory/search_fresh.lua
