#!/usr/bin/env bash
# Cold start to first paint and loaded memory of `kudiro`, side by side with a
# bare WebKitGTK window on an empty page (bench-bare-webview), the floor any
# WebKitGTK program pays. Both run under the same private Xvfb display and
# D-Bus session, alternately, RUNS times each; the medians are printed with
# their ratio to the bare window. A third row, the host serving a one-line page
# (bench-empty-page-host), tells the host's own cost from the front end's.
#
#   bench/host/run.sh            (KUDIRO_BUILD_DIR picks the build, RUNS=7 by default)
#
# Start: from the spawn of the process to two animation frames after its page
# finished loading (the program prints "first-paint <unix ms>").
# CPU: user + system time of the program and its processes up to that paint.
# Memory: PSS summed over the program and every process it started (web,
# network and GPU processes), read from /proc/PID/smaps_rollup 2 s after paint.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="${KUDIRO_BUILD_DIR:-$ROOT/build}"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
RUNS="${RUNS:-7}"

# Both programs share one private D-Bus session, as on a desktop.
if [ -z "${KUDIRO_BENCH_SESSION:-}" ]; then
  exec dbus-run-session -- env KUDIRO_BENCH_SESSION=1 "$0" "$@" 2> >(grep -v -e dbus-daemon -e SpiRegistry >&2)
fi

cmake --build "$BUILD_DIR" --target kudiro bench-bare-webview bench-empty-page-host >/dev/null
KUDIRO="$BUILD_DIR/host/kudiro"
BARE="$BUILD_DIR/host/bench-bare-webview"
EMPTY_HOST="$BUILD_DIR/host/bench-empty-page-host"
# These rows time the window alone: an address of its own keeps it from starting
# its service on the default one.
export KUDIRO_API_URL="${KUDIRO_API_URL:-http://127.0.0.1:9/api/v1/}"

WORK="$(mktemp -d /tmp/kudiro-bench-XXXXXX)"
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# A display of our own.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ XVFB_PID <&3
read -r DISPLAY_NUMBER <&3
PIDS+=("$XVFB_PID")
export DISPLAY=":$DISPLAY_NUMBER"
export NO_AT_BRIDGE=1 KUDIRO_BENCH_FIRST_PAINT=1 KUDIRO_FONT_URL='data:text/css,'

descendants() {
  local pid child
  for pid in "$@"; do
    echo "$pid"
    for child in $(pgrep -P "$pid" || true); do descendants "$child"; done
  done
}

pss_kib() {
  local total=0 kib pid
  for pid in $(descendants "$1"); do
    kib="$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)"
    total=$((total + ${kib:-0}))
  done
  echo "$total"
}

# CPU time (user + system) spent so far by a process tree, in ms; unlike the
# wall-clock start it hardly moves when other work shares the machine.
TICK_MS=$((1000 / $(getconf CLK_TCK)))
cpu_ms() {
  local total=0 ticks pid
  for pid in $(descendants "$1"); do
    ticks="$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0)"
    total=$((total + ${ticks:-0}))
  done
  echo $((total * TICK_MS))
}

# One cold start in a fresh HOME of a program (with its arguments, or env VAR=… first):
# prints "<start ms> <pss KiB> <cpu ms to paint>".
measure() {
  local program="$1" home out start pid paint
  home="$(mktemp -d "$WORK/home-XXXXXX")"
  out="$home/stdout"
  # Created before the spawn: the program's redirection happens in the child, which may
  # not have run yet when the first look for its paint comes.
  : >"$out"
  start="$(date +%s%3N)"
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" XDG_CONFIG_HOME="$home/.config" \
    "$@" >"$out" 2>"$home/stderr" &
  pid=$!
  for _ in $(seq 1 300); do
    paint="$(awk '/^first-paint/ {sub(/\..*/, "", $2); print $2; exit}' "$out")"
    [ -n "$paint" ] && break
    sleep 0.05
  done
  [ -n "$paint" ] || { echo "no first paint from $program (DISPLAY=$DISPLAY):" >&2; cat "$home/stderr" >&2; kill "$pid"; exit 1; }
  local cpu pss
  cpu="$(cpu_ms "$pid")"
  sleep 2
  pss="$(pss_kib "$pid")"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$((paint - start)) $pss $cpu"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$WORK/kudiro" && : >"$WORK/bare" && : >"$WORK/empty" && : >"$WORK/bare-cpu"
# Without a GPU render node, kudiro composites without GL (see host/core/gpu_compositing.h);
# the bare window keeps WebKitGTK's default. This row shows the bare window rendering as kudiro does.
BARE_CPU_RENDERING=(env KUDIRO_GPU_COMPOSITING=off "$BARE")
measure "$BARE" >/dev/null  # warm the page cache for all of them
measure "$KUDIRO" >/dev/null
measure "$EMPTY_HOST" >/dev/null
for _ in $(seq 1 "$RUNS"); do
  measure "$BARE" >>"$WORK/bare"
  measure "$KUDIRO" >>"$WORK/kudiro"
  measure "$EMPTY_HOST" >>"$WORK/empty"
  measure "${BARE_CPU_RENDERING[@]}" >>"$WORK/bare-cpu"
done

# The window on the default address, as installed: with nothing answering there it
# starts its own service (on an empty data folder, in each run's fresh HOME) before
# the application paints; beside it, the same window with a service already running.
: >"$WORK/self-service" && : >"$WORK/service-running"
SERVICE="$BUILD_DIR/service/kudiro-service"
port_free() { ! (exec 3<>/dev/tcp/127.0.0.1/8720) 2>/dev/null; }
wait_port() { for _ in $(seq 1 200); do [ "$(port_free && echo free || echo taken)" = "$1" ] && return 0; sleep 0.05; done; return 1; }
if port_free; then
  for _ in $(seq 1 "$RUNS"); do
    measure env -u KUDIRO_API_URL "$KUDIRO" >>"$WORK/self-service"
    wait_port free  # the killed window's service stops with it
  done
  "$SERVICE" serve --listen 127.0.0.1:8720 --data "$WORK/service-data" >/dev/null 2>&1 &
  SERVICE_PID=$!
  PIDS+=("$SERVICE_PID")
  wait_port taken
  for _ in $(seq 1 "$RUNS"); do measure env -u KUDIRO_API_URL "$KUDIRO" >>"$WORK/service-running"; done
  kill "$SERVICE_PID"
else
  echo "127.0.0.1:8720 is taken by another program: the rows of the window on the default address are left out" >&2
fi

# "<label> <file>" → one row of medians and its ratios to the bare window.
row() {
  local start cpu pss
  start="$(cut -d' ' -f1 "$2" | median)"
  cpu="$(cut -d' ' -f3 "$2" | median)"
  pss="$(cut -d' ' -f2 "$2" | median)"
  printf '%-26s %9s %7s %9s %7s %10.1f %7s\n' "$1" "$start" \
    "$(awk "BEGIN { printf \"%.2fx\", $start / $BARE_START }")" "$cpu" \
    "$(awk "BEGIN { printf \"%.2fx\", $cpu / $BARE_CPU }")" "$(awk "BEGIN { print $pss / 1024 }")" \
    "$(awk "BEGIN { printf \"%.2fx\", $pss / $BARE_PSS }")"
}
BARE_START="$(cut -d' ' -f1 "$WORK/bare" | median)"
BARE_CPU="$(cut -d' ' -f3 "$WORK/bare" | median)"
BARE_PSS="$(cut -d' ' -f2 "$WORK/bare" | median)"

printf 'host benchmark: %s runs each, medians; load average %s\n' "$RUNS" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '  start = spawn to first paint; cpu = CPU time of all its processes until then;\n'
printf '  memory = PSS summed over all its processes once loaded. Ratios are to the bare window;\n'
printf '  the targets (below the table) are to the bare window rendering as kudiro does.\n'
printf '%-26s %9s %7s %9s %7s %10s %7s\n' program "start ms" "" "cpu ms" "" "memory MiB" ""
row "bare WebKitGTK window" "$WORK/bare"
row "kudiro (front end)" "$WORK/kudiro"
row "kudiro host, one-line page" "$WORK/empty"
row "bare window, no GPU compositing" "$WORK/bare-cpu"
if [ -s "$WORK/self-service" ]; then
  row "kudiro, service running" "$WORK/service-running"
  row "kudiro starting its service" "$WORK/self-service"
  printf '  starting its own service: %s the window with the service already running (target <= 1.30x);
' \
    "$(awk "BEGIN { printf \"%.2fx\", $(cut -d' ' -f1 "$WORK/self-service" | median) / $(cut -d' ' -f1 "$WORK/service-running" | median) }")"
  printf '  its memory counts the service it started.\n'
fi
if [ -d /dev/dri ] && ls /dev/dri | grep -q '^renderD'; then gpu="on (a GPU render node is present)"; else gpu="off (no GPU render node)"; fi
printf '  kudiro GPU compositing: %s; KUDIRO_GPU_COMPOSITING=on|off overrides.\n' "${KUDIRO_GPU_COMPOSITING:-auto → $gpu}"

# The front end's cost: kudiro beside the bare window that renders the same way.
case "${KUDIRO_GPU_COMPOSITING:-auto}" in
  on) same_way="$WORK/bare" ;;
  off) same_way="$WORK/bare-cpu" ;;
  *) case "$gpu" in on*) same_way="$WORK/bare" ;; *) same_way="$WORK/bare-cpu" ;; esac ;;
esac
ratio_of() { awk "BEGIN { printf \"%.2fx\", $(cut -d' ' -f"$1" "$WORK/kudiro" | median) / $(cut -d' ' -f"$1" "$same_way" | median) }"; }
printf '  kudiro against the bare window rendering the same way: start %s (target <= 1.15x), cpu %s, memory %s (target <= 1.10x)\n' \
  "$(ratio_of 1)" "$(ratio_of 3)" "$(ratio_of 2)"
