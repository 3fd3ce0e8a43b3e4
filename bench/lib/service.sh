# Shared start-up for the service benchmarks: source it from a run.sh, never run it.
#   source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
#   bench_init NAME                     ROOT, BUILD, SERVICE, WORK (removed on exit) and the checks
#   bench_seeder SOURCE                 compiles a seeder against the service library → its path
#   bench_new_business DATA [TYPE] [NAME] [OWNER]   a business owned by OWNER (default $EMAIL)
#   bench_kept_data WORDS…              a data folder kept between runs, named by WORDS (what is
#                                       seeded and its sizes) → DATA; KEPT=1 when it is seeded already
#   bench_data_seeded                   marks DATA as seeded in full (call after the last seeder)
#   bench_data_size                     one line: DATA's size on disk
#   bench_big_business ITEMS LINES CUSTOMERS   DATA (kept) holding one business of ITEMS items with
#                                       expiry days, CUSTOMERS customers and LINES sale lines over them
#   bench_start_server DATA             serve on a free loopback port → URL, TOKEN (exported)
#   bench_sign_in EMAIL                 prints the access token of EMAIL (password $PASSWORD)
#   bench_stop_server
#   bench_run LABEL SCRIPT [PATH]       one wrk run of bench/SCRIPT; prints LABEL and its RESULT line
#   bench_run_cpu LABEL SCRIPT [PATH]   the same, with the server's CPU time per request (user + system)
# bench_run reads THREADS (default 2), CONNECTIONS (default 8), SECONDS_PER_RUN (default 10) and
# TIMEOUT (wrk's, default 2s: slower answers count as errors);
# SERVE_ARGS adds options to `kudiro-service serve` (for example "--threads 4"); with
# "--tls-cert … --tls-key …" in it, BENCH_CACERT names the certificate curl is to trust.

EMAIL="${EMAIL:-bench-owner@kudiro.test}"
PASSWORD="${PASSWORD:-bench-password-1}"
SERVER_PID=""

bench_init() {  # name (names the temporary folder)
  ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  BUILD="${KUDIRO_BUILD_DIR:-$ROOT/build}"
  case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
  SERVICE="$BUILD/service/kudiro-service"
  LIB="$BUILD/service/libkudiro_service_lib.a"
  [ -x "$SERVICE" ] && [ -f "$LIB" ] || { echo "build first: ./kudiro build" >&2; exit 1; }
  command -v wrk >/dev/null || { echo "wrk is needed (Debian package wrk)" >&2; exit 1; }
  WORK="$(mktemp -d "/tmp/kudiro-bench-$1.XXXXXX")"
  trap 'bench_stop_server; rm -rf "$WORK"' EXIT
  export BENCH_WRK="$ROOT/bench/wrk"  # the shared request and summary scripts
}

bench_seeder() {  # source file under bench/ → path of the built seeder
  local out="$WORK/$(basename "$1" .cpp)"
  g++ -std=c++20 -O2 -I"$ROOT/service/src" -I"$ROOT/bench/lib" "$ROOT/bench/$1" "$LIB" \
    $(pkg-config --cflags --libs sqlite3 libsodium cairo) -lzint -lpthread -o "$out"
  echo "$out"
}

bench_new_business() {  # data dir, [type=POS], [name="Bench Shop"], [owner e-mail=$EMAIL]
  "$SERVICE" create-business --data "$1" --name "${3:-Bench Shop}" --type "${2:-POS}" \
    --owner-email "${4:-$EMAIL}" --owner-password "$PASSWORD" >/dev/null
}

# Seeding a million items and five million sale lines takes minutes, so a seeded folder is kept
# under KEEP_DATA (default /tmp/kudiro-bench-data; KEEP_DATA=0 seeds afresh into WORK every run).
# Its name also carries a digest of the seeders, so a changed seeder never reuses an old folder;
# a folder whose seeding did not finish is seeded again. Benchmarks that write (POST /sales) use
# a business of their own beside it, never the kept one.
bench_kept_data() {  # words naming what is seeded and its sizes → DATA, KEPT
  local digest
  digest="$(cat "$ROOT"/bench/*/seed_*.cpp "$ROOT/bench/lib/seeding.hpp" | md5sum | cut -c1-10)"
  if [ "${KEEP_DATA:-}" = 0 ]; then
    DATA="$WORK/data-$(IFS=-; echo "$*")"
  else
    DATA="${KEEP_DATA:-/tmp/kudiro-bench-data}/$(IFS=-; echo "$*")-$digest"
  fi
  if [ -f "$DATA/seeded" ]; then
    KEPT=1
    echo "reusing the data seeded before in $DATA" >&2
  else
    KEPT=0
    rm -rf "$DATA"
    mkdir -p "$DATA"
  fi
}

bench_data_seeded() {
  touch "$DATA/seeded"
}

bench_data_size() {
  echo "data file: $(du -sh --apparent-size "$DATA" | cut -f1)B in $DATA"
}

bench_big_business() {  # items, sale lines, customers → DATA
  bench_kept_data business "$1-items" "$2-lines" "$3-customers"
  if [ "$KEPT" = 0 ]; then
    local items sales started=$SECONDS
    items="$(bench_seeder inventory/seed_items.cpp)"
    sales="$(bench_seeder sales/seed_sales.cpp)"
    bench_new_business "$DATA"
    "$items" "$DATA" "$EMAIL" "$1" expiry
    if [ "$3" -gt 0 ]; then
      "$sales" "$DATA" "$EMAIL" customers "$3"
      "$sales" "$DATA" "$EMAIL" lines "$2" existing customers
    else
      "$sales" "$DATA" "$EMAIL" lines "$2" existing
    fi
    bench_data_seeded
    echo "seeded $1 items, $2 sale lines and $3 customers in $((SECONDS - started)) s" >&2
  fi
  echo "one business: $1 items with expiry days, $2 sale lines, $3 customers; $(bench_data_size)"
}

bench_start_server() {  # data dir
  # No daily backup: copying a big database at start would run beside the figures.
  local log="$WORK/serve-$(basename "$1").log"
  "$SERVICE" serve --listen 127.0.0.1:0 --data "$1" --keep-backups 0 ${SERVE_ARGS:-} >"$log" 2>&1 &
  SERVER_PID=$!
  # A new build's migrations may first rework a kept big database: wait while the service runs.
  local started=$SECONDS
  until grep -q "listening on" "$log"; do
    kill -0 "$SERVER_PID" 2>/dev/null && [ $((SECONDS - started)) -lt 600 ] || break
    sleep 0.1
  done
  [ $((SECONDS - started)) -lt 10 ] || echo "the service took $((SECONDS - started)) s to start" >&2
  URL="$(grep -oE 'https?://[0-9.:]*' "$log" | head -1 || true)"
  [ -n "$URL" ] || { echo "the service did not start:" >&2; cat "$log" >&2; exit 1; }
  export URL
  TOKEN="$(bench_sign_in "$EMAIL")"
  export TOKEN
}

bench_curl() {  # curl, trusting BENCH_CACERT when set
  curl -s ${BENCH_CACERT:+--cacert "$BENCH_CACERT"} "$@"
}

bench_sign_in() {  # e-mail (password $PASSWORD) → access token
  local token
  token="$(bench_curl -H 'Content-Type: application/json' \
    -d "{\"email\":\"$1\",\"password\":\"$PASSWORD\"}" "$URL/api/v1/auth/login" |
    sed -n 's/.*"accessToken":"\([^"]*\)".*/\1/p')"
  [ -n "$token" ] || { echo "sign-in of $1 failed" >&2; exit 1; }
  echo "$token"
}

bench_stop_server() {
  if [ -n "$SERVER_PID" ]; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
    SERVER_PID=""
  fi
}

bench_run() {  # label, lua script under bench/, [path for wrk/get.lua]
  BENCH_PATH="${3:-}" wrk -t"${THREADS:-2}" -c"${CONNECTIONS:-8}" -d"${SECONDS_PER_RUN:-10}s" --timeout "${TIMEOUT:-2s}" \
    -s "$ROOT/bench/$2" "$URL" | sed -n "s|^RESULT |$1 |p"
}

bench_first_branch() {  # the business's first branch id
  bench_curl -H "Authorization: Bearer $TOKEN" "$URL/api/v1/branches" |
    sed -n 's/.*"_id":"\([0-9a-f]*\)".*/\1/p' | head -1
}

bench_server_cpu_ms() {  # user + system CPU time of the running server so far, in ms
  awk -v tick="$(getconf CLK_TCK)" '{ printf "%d", ($14 + $15) * 1000 / tick }' "/proc/$SERVER_PID/stat"
}

# The server's CPU time per request beside wrk's figures: on a loaded machine a request's
# latency counts time the server waited for a core, its CPU time does not.
bench_run_cpu() {  # label, lua script under bench/, [path for wrk/get.lua]
  local before after line requests
  before="$(bench_server_cpu_ms)"
  line="$(bench_run "$@")"
  after="$(bench_server_cpu_ms)"
  requests="$(sed -n 's/.*requests=\([0-9]*\).*/\1/p' <<<"$line")"
  awk -v line="$line" -v ms="$((after - before))" -v n="${requests:-0}" \
    'BEGIN { printf "%s cpu_ms_per_request=%.2f\n", line, (n > 0 ? ms / n : 0) }'
}
