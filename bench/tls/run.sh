#!/usr/bin/env bash
# Tills on the LAN over TLS, beside plain HTTP in the same run (loopback, keep-alive connections).
# Two services run side by side, one plain and one TLS, each on its own copy of the same shop;
# their runs alternate, ROUNDS times, so a change of the machine's load falls on both alike:
#   1. an authenticated GET /branches and POST /sales with 4 lines; target: TLS >= 0.7x plain
#      (the median of the rounds' ratios). wrk's own TLS work shares the machine's cores with
#      the service here (on a shop's LAN it runs on the till), so each run also prints the
#      service's own CPU time per request, which the machine's load does not move;
#   2. a till's sign-in on a new connection (TCP, the TLS handshake, POST /auth/login), the
#      median of SIGN_INS tries on each.
# Needs a built tree: KUDIRO_BUILD_DIR (default build). Usage:
#   bench/tls/run.sh [SECONDS=5] [CONNECTIONS=8] [ROUNDS=3] [SIGN_INS=15]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
SECONDS_PER_RUN="${1:-5}" CONNECTIONS="${2:-8}" ROUNDS="${3:-3}" SIGN_INS="${4:-15}"
bench_init tls
SEED="$(bench_seeder sales/seed_sales.cpp)"
THREADS=2
declare -A URLS TOKENS BRANCHES ITEMS_OF CACERTS PIDS
trap 'for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; rm -rf "$WORK"' EXIT

for mode in plain tls; do
  bench_new_business "$WORK/$mode"
  ITEMS_OF[$mode]="$("$SEED" "$WORK/$mode" "$EMAIL" items | tr '\n' ' ')"
done
"$SERVICE" make-certificate --data "$WORK/tls" --host till-server.lan --ip 127.0.0.1 >/dev/null
CACERTS[plain]="" CACERTS[tls]="$WORK/tls/tls/server.pem"
SERVE_ARGS="" bench_start_server "$WORK/plain"
URLS[plain]="$URL" TOKENS[plain]="$TOKEN" PIDS[plain]="$SERVER_PID" BRANCHES[plain]="$(bench_first_branch)"
SERVE_ARGS="--tls-cert $WORK/tls/tls/server.pem --tls-key $WORK/tls/tls/server.key" BENCH_CACERT="${CACERTS[tls]}" \
  bench_start_server "$WORK/tls"
URLS[tls]="$URL" TOKENS[tls]="$TOKEN" PIDS[tls]="$SERVER_PID"
BRANCHES[tls]="$(BENCH_CACERT="${CACERTS[tls]}" bench_first_branch)"
SERVER_PID=""  # both are stopped by this script's own trap

use() {  # mode: what bench_run and bench_curl talk to
  export URL="${URLS[$1]}" TOKEN="${TOKENS[$1]}" BRANCH="${BRANCHES[$1]}" ITEMS="${ITEMS_OF[$1]}"
  if [ -n "${CACERTS[$1]}" ]; then export BENCH_CACERT="${CACERTS[$1]}"; else unset BENCH_CACERT; fi
}

cpu_ticks() {  # pid → user + system clock ticks so far
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# The median of SIGN_INS sign-ins, each on a new connection: "total_ms handshake_ms".
sign_in_times() {
  for _ in $(seq "$SIGN_INS"); do
    bench_curl -o /dev/null -w '%{time_total} %{time_appconnect}\n' -H 'Content-Type: application/json' \
      -d "{\"email\":\"$EMAIL\",\"password\":\"$PASSWORD\"}" "$URL/api/v1/auth/login"
  done | sort -n | awk '{ t[NR] = $1; h[NR] = $2 } END { m = int((NR + 1) / 2); printf "%.1f %.1f", t[m] * 1000, h[m] * 1000 }'
}

echo "kudiro-service on loopback, wrk -t$THREADS -c$CONNECTIONS -d${SECONDS_PER_RUN}s, $ROUNDS rounds, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
RATIOS="$WORK/ratios"
for round in $(seq "$ROUNDS"); do
  for run in "GET /branches|wrk/get.lua|/api/v1/branches" "POST /sales (4 lines)|sales/post_sale.lua|"; do
    IFS='|' read -r label script path <<<"$run"
    declare -A rps=()
    for mode in plain tls; do
      use "$mode"
      before="$(cpu_ticks "${PIDS[$mode]}")"
      line="$(bench_run "$(printf 'round %d  %-5s %-22s' "$round" "$mode" "$label")" "$script" "$path")"
      after="$(cpu_ticks "${PIDS[$mode]}")"
      requests="$(sed -n 's/.*requests=\([0-9]*\).*/\1/p' <<<"$line")"
      echo "$line $(awk -v d="$((after - before))" -v hz="$(getconf CLK_TCK)" -v n="$requests" \
        'BEGIN { printf "service_cpu_us_per_request=%.0f", (n > 0 ? d * 1e6 / hz / n : 0) }')"
      rps[$mode]="$(sed -n 's/.*rps=\([0-9]*\).*/\1/p' <<<"$line")"
    done
    awk -v p="${rps[plain]}" -v t="${rps[tls]}" -v l="$label" 'BEGIN { printf "%s|%.3f\n", l, t / p }' >>"$RATIOS"
  done
done

for mode in plain tls; do
  use "$mode"
  read -r total handshake <<<"$(sign_in_times)"
  shown=""
  [ "$mode" = tls ] && shown=" (TLS handshake done at $handshake ms)"
  printf '%-5s sign-in on a new connection: median %s ms%s, %s tries\n' "$mode" "$total" "$shown" "$SIGN_INS"
done

echo "target: TLS >= 0.7x the plain rate (median of the rounds' TLS/plain ratios)"
for label in "GET /branches" "POST /sales (4 lines)"; do
  grep -F "$label|" "$RATIOS" | cut -d'|' -f2 | sort -n |
    awk -v l="$label" '{ r[NR] = $1; all = all sprintf(" %.2f", $1) } END { m = r[int((NR + 1) / 2)];
      printf "%-22s ratio %.2f (rounds:%s) %s\n", l, m, all, (m >= 0.7 ? "met" : "NOT met") }'
done
