#!/usr/bin/env bash
# `kudiro-service backup` of a big shop, beside a baseline of the same server and run:
#   1. the backup alone: seconds, and the file's size;
#   2. POST /sales (4 lines) throughput without a backup, while backups run one after another, and
#      without again (the load of a shared machine drifts). Stock and debts are checked by the
#      service tests; the seeded lines here take no stock, so the sales bench's check does not apply.
# Needs a built tree: KUDIRO_BUILD_DIR (default build). Usage:
#   bench/backup/run.sh [LINES=1000000] [SECONDS=10] [CONNECTIONS=8]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
LINES="${1:-1000000}" SECONDS_PER_RUN="${2:-10}" CONNECTIONS="${3:-8}"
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
echo "target: POST /sales during a backup >= 0.7 x without"
# A fresh service sells faster run after run for a while (caches filling, the write-ahead log
# reaching its size), so an unprinted first run keeps that climb out of the comparison.
bench_run "warm-up" sales/post_sale.lua >/dev/null
bench_run "POST /sales, no backup         " sales/post_sale.lua
(
  n=0
  while [ ! -f "$WORK/stop-backups" ]; do
    "$SERVICE" backup --data "$WORK/shop" --out "$WORK/busy.kudiro-backup" >/dev/null
    n=$((n + 1)); echo "$n" >"$WORK/backups-done"
  done
) &
BACKUPS_PID=$!
sleep 0.5  # the first backup's copy has begun
bench_run "POST /sales, backups running   " sales/post_sale.lua
touch "$WORK/stop-backups"
wait "$BACKUPS_PID"
echo "backups finished during and just after that run: $(cat "$WORK/backups-done" 2>/dev/null || echo 0)"
# The machine's load drifts: a second baseline after shows how much.
bench_run "POST /sales, no backup (again) " sales/post_sale.lua
bench_stop_server
