#!/usr/bin/env bash
# Loopback benchmark of kudiro-service: authenticated reads (GET /users, GET /audit-logs) and
# sign-ins per second, each printed beside the HTTP stack's floor (GET /health on the same
# server, no token, no database). Afterwards the database must pass PRAGMA integrity_check and
# hold one session per answered sign-in.
#   bench/service-core/run.sh [BUILD_DIR]      (default: $KUDIRO_BUILD_DIR or build)
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
BUILD="${1:-${KUDIRO_BUILD_DIR:-$ROOT/build}}"
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
SERVICE="$BUILD/service/kudiro-service"
CONNECTIONS="${BENCH_CONNECTIONS:-16}"
DURATION="${BENCH_DURATION:-10s}"
[ -x "$SERVICE" ] || { echo "build kudiro-service first ($SERVICE)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is needed (Debian package wrk)" >&2; exit 1; }

DATA="$(mktemp -d)"
OUT="$(mktemp)"
PID=""
cleanup() { [ -n "$PID" ] && kill "$PID" 2>/dev/null; wait 2>/dev/null; rm -rf "$DATA" "$OUT"; }
trap cleanup EXIT

"$SERVICE" seed-demo --data "$DATA" >/dev/null
"$SERVICE" serve --listen 127.0.0.1:0 --data "$DATA" --threads $((CONNECTIONS + 8)) >"$OUT" 2>/dev/null &
PID=$!
for _ in $(seq 50); do grep -q listening "$OUT" && break; sleep 0.1; done
URL="$(sed -n 's/^kudiro-service listening on //p' "$OUT")"
API="$URL/api/v1"

login() {
  curl -sf -X POST "$API/auth/login" -H 'Content-Type: application/json' \
    -d '{"email":"owner@demo.kudiro.test","password":"demo-owner-1"}' |
    python3 -c 'import json,sys; print(json.load(sys.stdin)["data"]["accessToken"])'
}
export KUDIRO_TOKEN="$(login)"
# Some history for the audit log to page through.
for i in $(seq 1 60); do
  curl -sf -X POST "$API/branches" -H "Authorization: Bearer $KUDIRO_TOKEN" -H 'Content-Type: application/json' \
    -d "{\"branchName\":\"Bench branch $i\",\"location\":\"Lagos\"}" >/dev/null
done

# wrk prints "Requests/sec: N" and, with --latency, a "99%" line.
measure() { # label url [lua]
  local label="$1" url="$2" script="${3:-}" result
  result="$(wrk -t2 -c"$CONNECTIONS" -d"$DURATION" --latency ${script:+-s "$script"} "$url")"
  local rps p99 non2xx
  rps="$(awk '/Requests\/sec/ {print $2}' <<<"$result")"
  p99="$(awk '$1 == "99%" {print $2}' <<<"$result")"
  non2xx="$(awk '/Non-2xx/ {print $5}' <<<"$result")"
  printf '%-34s %10s req/s   p99 %8s   non-2xx %s\n' "$label" "$rps" "$p99" "${non2xx:-0}"
  TOTAL_REQUESTS="$(awk '/requests in/ {print $1}' <<<"$result")"
}

echo "kudiro-service on $URL, $CONNECTIONS connections, $DURATION each, $(nproc) cores"
measure "baseline GET /health (no token)" "$API/health"
measure "GET /users (bearer token)" "$API/users" "$HERE/auth_header.lua"
measure "GET /audit-logs (bearer token)" "$API/audit-logs?page=1&limit=20" "$HERE/auth_header.lua"
measure "GET /audit-logs?action=bench" "$API/audit-logs?action=bench" "$HERE/auth_header.lua"

sessions_before="$(sqlite3 "$DATA/kudiro.sqlite3" 'SELECT COUNT(*) FROM auth_sessions')"
CONNECTIONS=4 measure "POST /auth/login (Argon2id)" "$API/auth/login" "$HERE/sign_in.lua"
signins="$TOTAL_REQUESTS"

kill -TERM "$PID"; wait "$PID" 2>/dev/null || true; PID=""
sessions_after="$(sqlite3 "$DATA/kudiro.sqlite3" 'SELECT COUNT(*) FROM auth_sessions')"
integrity="$(sqlite3 "$DATA/kudiro.sqlite3" 'PRAGMA integrity_check')"
stored=$((sessions_after - sessions_before))
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "after a graceful stop: integrity_check=$integrity; sign-ins answered $signins, sessions stored $stored"
# wrk stops counting at the deadline while a few sign-ins are still being answered, so the store
# may hold a few more than wrk saw, never fewer.
[ "$integrity" = ok ] && [ "$stored" -ge "$signins" ] || { echo "FAILED: data lost or damaged" >&2; exit 1; }
