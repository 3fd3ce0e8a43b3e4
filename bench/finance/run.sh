#!/usr/bin/env bash
# Expense and debt lists over 100,000 of each in one business, beside the same server's /health
# route. Needs a built tree: KUDIRO_BUILD_DIR (default build). Usage:
#   bench/finance/run.sh [COUNT=100000] [SECONDS=10] [CONNECTIONS=8]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${KUDIRO_BUILD_DIR:-$ROOT/build}"
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
COUNT="${1:-100000}" SECONDS_PER_RUN="${2:-10}" CONNECTIONS="${3:-8}"
SERVICE="$BUILD/service/kudiro-service"
LIB="$BUILD/service/libkudiro_service_lib.a"
[ -x "$SERVICE" ] && [ -f "$LIB" ] || { echo "build first: ./kudiro build" >&2; exit 1; }

WORK="$(mktemp -d /tmp/kudiro-bench-finance.XXXXXX)"
SERVER_PID=""
cleanup() { [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null; wait 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT

g++ -std=c++20 -O2 -I"$ROOT/service/src" "$ROOT/bench/finance/seed_finance.cpp" "$LIB" \
  $(pkg-config --libs sqlite3 libsodium cairo) -lzint -lpthread -o "$WORK/seed_finance"

EMAIL=bench-owner@kudiro.test PASSWORD=bench-password-1
"$SERVICE" create-business --data "$WORK/data" --name "Bench Shop" --type POS \
  --owner-email "$EMAIL" --owner-password "$PASSWORD" >/dev/null
"$WORK/seed_finance" "$WORK/data" "$EMAIL" "$COUNT"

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
run() {  # label, path
  BENCH_PATH="$2" wrk -t2 -c"$CONNECTIONS" -d"${SECONDS_PER_RUN}s" -s "$ROOT/bench/wrk/get.lua" "$URL" |
    sed -n "s|^RESULT |$1 |p"
}

echo "kudiro-service, $COUNT expenses and $COUNT debts in one business, wrk -t2 -c$CONNECTIONS -d${SECONDS_PER_RUN}s, $(nproc) cores"
echo "target: list p99 <= 20 ms"
run "baseline /health              " "/api/v1/health"
run "expenses page 1               " "/api/v1/expenses?page=1&limit=20"
run "expenses category=utility     " "/api/v1/expenses?category=utility&page=1&limit=20"
run "expenses search=diesel        " "/api/v1/expenses?search=diesel&page=1&limit=20"
run "expenses search + category    " "/api/v1/expenses?search=depot&category=welfare&page=1&limit=20"
run "debts PAYABLE page 1          " "/api/v1/debts?type=PAYABLE&page=1&limit=20"
run "debts RECEIVABLE search=olam  " "/api/v1/debts?type=RECEIVABLE&search=olam&page=1&limit=20"
