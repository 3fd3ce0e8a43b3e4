#!/usr/bin/env bash
# `kudiro-service backup` of a big shop, beside a baseline of the same server and run:
#   1. the backup alone: seconds, and the file's size;
#   2. POST /sales (4 lines) throughput without a backup and while backups run one after another,
#      in ROUNDS pairs side by side (odd rounds without first, even rounds with first), after three
#      warm-up runs. A fresh service sells faster run after run for its first minute or so: its CPU
#      per sale falls about 3.5x while its memory grows (47 to 154 MB), with the write-ahead log at
#      its working size from the first run and under one page fault per sale, so it is the
#      service's own warming, not the disk's. That, and a shared machine's drifting load, are kept
#      out of the ratio by the warm-up, the alternating pairs and the medians. Each run also prints
#      the service's CPU time per sale (steadier than wall time under load) and the size of the
#      write-ahead log. Stock and debts are checked by the service tests; the seeded lines here
#      take no stock, so the sales bench's check does not apply.
# Needs a built tree: KUDIRO_BUILD_DIR (default build). Usage:
#   bench/backup/run.sh [LINES=1000000] [SECONDS=10] [CONNECTIONS=8] [ROUNDS=4]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
LINES="${1:-1000000}" SECONDS_PER_RUN="${2:-10}" CONNECTIONS="${3:-8}" ROUNDS="${4:-4}"
bench_init backup
SEED="$(bench_seeder sales/seed_sales.cpp)"
THREADS=2

bench_new_business "$WORK/shop"
ITEMS="$("$SEED" "$WORK/shop" "$EMAIL" items | tr '\n' ' ')"
export ITEMS
started=$(date +%s)
"$SEED" "$WORK/shop" "$EMAIL" lines "$LINES"
echo "seeded $LINES sale lines in $(( $(date +%s) - started )) s; database $(du -m "$WORK/shop/kudiro.sqlite3" | cut -f1) MB"
echo "kudiro-service on loopback, wrk -t$THREADS -c$CONNECTIONS -d${SECONDS_PER_RUN}s, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"

bench_start_server "$WORK/shop"
BRANCH="$(bench_first_branch)"
export BRANCH

# 1. One backup while the service is idle.
start_ns=$(date +%s%N)
"$SERVICE" backup --data "$WORK/shop" --out "$WORK/idle.kudiro-backup" >/dev/null
idle_ms=$(( ($(date +%s%N) - start_ns) / 1000000 ))
printf 'backup while idle              %d.%03d s, %s MB\n' $((idle_ms / 1000)) $((idle_ms % 1000)) \
  "$(du -m "$WORK/idle.kudiro-backup" | cut -f1)"
rm -f "$WORK/idle.kudiro-backup"

# 2. Selling with and without backups running beside it.
TICKS_PER_SECOND="$(getconf CLK_TCK)"
server_cpu_ticks() { awk '{print $14 + $15}' "/proc/$SERVER_PID/stat"; }
wal_mb() { du -m "$WORK/shop/kudiro.sqlite3-wal" 2>/dev/null | cut -f1 || echo 0; }

# One wrk run of POST /sales: its RESULT line, the service's CPU per sale and the log's size.
# Prints the line; leaves the run's rate in RPS.
sales_run() {  # label
  local before after line requests
  before="$(server_cpu_ticks)"
  line="$(bench_run "$1" sales/post_sale.lua)"
  after="$(server_cpu_ticks)"
  requests="$(sed -n 's/.*requests=\([0-9]*\).*/\1/p' <<<"$line")"
  RPS="$(sed -n 's/.* rps=\([0-9]*\).*/\1/p' <<<"$line")"
  echo "$line cpu_us_per_sale=$(( (after - before) * 1000000 / TICKS_PER_SECOND / (requests > 0 ? requests : 1) )) wal_mb=$(wal_mb)"
}

backups_start() {
  rm -f "$WORK/stop-backups" "$WORK/backups-done"
  (
    # A failed backup must not end the loop unseen (the run would then sell beside no backup):
    # it is counted and its message kept.
    done_count=0 failed=0
    while [ ! -f "$WORK/stop-backups" ]; do
      if "$SERVICE" backup --data "$WORK/shop" --out "$WORK/busy.kudiro-backup" >/dev/null 2>>"$WORK/backup-errors"; then
        done_count=$((done_count + 1))
      else
        failed=$((failed + 1))
      fi
      echo "$done_count, failed $failed" >"$WORK/backups-done"
    done
  ) &
  BACKUPS_PID=$!
  sleep 0.5  # the first backup's copy has begun
}

backups_stop() {  # prints how many backups finished during and just after the run
  # Not in a $(…): the loop is this shell's child, and the next run's backups must not start
  # beside its last one (both would write the same file).
  touch "$WORK/stop-backups"
  wait "$BACKUPS_PID"
  echo "round $round: backups finished    $(cat "$WORK/backups-done" 2>/dev/null || echo "0, failed 0")"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "target: POST /sales during a backup >= 0.7 x without"
# A fresh service's CPU per sale falls for the first minute or so of selling (see the note in the
# header); three unprinted runs take its steepest part, and the alternating pairs the rest.
for warm in 1 2 3; do sales_run "warm-up $warm (not counted)        "; done
: >"$WORK/without" ; : >"$WORK/with" ; : >"$WORK/pairs"
without_run() { sales_run "round $round: no backup           "; without="$RPS"; }
with_run() {
  backups_start
  sales_run "round $round: backups running     "
  with="$RPS"
  backups_stop
}
for round in $(seq "$ROUNDS"); do
  # Odd rounds sell without first, even rounds with: what is left of the climb, or of the
  # machine's drift, then favours neither side.
  if (( round % 2 )); then without_run; with_run; else with_run; without_run; fi
  echo "$without" >>"$WORK/without"; echo "$with" >>"$WORK/with"
  awk -v a="$with" -v b="$without" 'BEGIN {if (b > 0) printf "%.3f\n", a / b}' >>"$WORK/pairs"
done
without_median="$(median <"$WORK/without")" with_median="$(median <"$WORK/with")"
echo "median rps: no backup $without_median, backups running $with_median;" \
  "ratio of medians $(awk -v a="$with_median" -v b="$without_median" 'BEGIN {printf "%.2f", a / b}')," \
  "median of the rounds' ratios $(median <"$WORK/pairs") (rounds: $(tr '\n' ' ' <"$WORK/pairs"))"
[ -s "$WORK/backup-errors" ] && { echo "failed backups said:"; sort "$WORK/backup-errors" | uniq -c; }
bench_stop_server
