#!/usr/bin/env bash
# Tills on the LAN over TLS, beside plain HTTP on the same data in the same run (loopback,
# keep-alive connections):
#   1. an authenticated GET /branches and POST /sales with 4 lines, plain then TLS;
#      target: each TLS rate >= 0.7x the plain one;
#   2. a till's sign-in on a new connection (TCP, the TLS handshake, POST /auth/login),
#      the median of SIGN_INS tries each, plain then TLS.
# Needs a built tree: KUDIRO_BUILD_DIR (default build). Usage:
#   bench/tls/run.sh [SECONDS=10] [CONNECTIONS=8] [SIGN_INS=15]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
SECONDS_PER_RUN="${1:-10}" CONNECTIONS="${2:-8}" SIGN_INS="${3:-15}"
bench_init tls
SEED="$(bench_seeder sales/seed_sales.cpp)"
THREADS=2

bench_new_business "$WORK/shop"
ITEMS="$("$SEED" "$WORK/shop" "$EMAIL" items | tr '\n' ' ')"
export ITEMS
"$SERVICE" make-certificate --data "$WORK/shop" --host till-server.lan --ip 127.0.0.1 >/dev/null
CERT="$WORK/shop/tls/server.pem" KEY="$WORK/shop/tls/server.key"

# The median of SIGN_INS sign-ins, each on a new connection: "total_ms handshake_ms".
sign_in_times() {
  for _ in $(seq "$SIGN_INS"); do
    bench_curl -o /dev/null -w '%{time_total} %{time_appconnect}\n' -H 'Content-Type: application/json' \
      -d "{\"email\":\"$EMAIL\",\"password\":\"$PASSWORD\"}" "$URL/api/v1/auth/login"
  done | sort -n | awk '{ t[NR] = $1; h[NR] = $2 } END { m = int((NR + 1) / 2); printf "%.1f %.1f", t[m] * 1000, h[m] * 1000 }'
}

echo "kudiro-service on loopback, wrk -t$THREADS -c$CONNECTIONS -d${SECONDS_PER_RUN}s, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
declare -A RPS SIGN
for mode in plain tls; do
  if [ "$mode" = tls ]; then
    SERVE_ARGS="--tls-cert $CERT --tls-key $KEY" BENCH_CACERT="$CERT" bench_start_server "$WORK/shop"
    export BENCH_CACERT="$CERT"
  else
    unset BENCH_CACERT
    bench_start_server "$WORK/shop"
  fi
  BRANCH="$(bench_first_branch)"
  export BRANCH
  for run in "GET /branches|wrk/get.lua|/api/v1/branches" "POST /sales (4 lines)|sales/post_sale.lua|"; do
    IFS='|' read -r label script path <<<"$run"
    line="$(bench_run "$(printf '%-5s %-22s' "$mode" "$label")" "$script" "$path")"
    echo "$line"
    RPS["$mode $label"]="$(sed -n 's/.*rps=\([0-9]*\).*/\1/p' <<<"$line")"
  done
  SIGN[$mode]="$(sign_in_times)"
  read -r total handshake <<<"${SIGN[$mode]}"
  shown=""
  [ "$mode" = tls ] && shown=" (TLS handshake done at $handshake ms)"
  printf '%-5s sign-in on a new connection: median %s ms%s, %s tries\n' "$mode" "$total" "$shown" "$SIGN_INS"
  bench_stop_server
done

echo "target: TLS >= 0.7x the plain rate"
for label in "GET /branches" "POST /sales (4 lines)"; do
  awk -v p="${RPS["plain $label"]}" -v t="${RPS["tls $label"]}" -v l="$label" \
    'BEGIN { printf "%-22s plain %6d/s  TLS %6d/s  ratio %.2f %s\n", l, p, t, t / p, (t >= 0.7 * p ? "(met)" : "(NOT met)") }'
done
