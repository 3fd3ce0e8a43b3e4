#!/usr/bin/env bash
# The invoice register on loopback, at N invoices (default 10,000):
#   pull      — what a till's sync does: GET /invoices?limit=1000, page by page, until all are in;
#               timed whole with curl, median of RUNS, beside the pull of one page of 100
#   PDF       — GET /invoices/:id/pdf with logo, signature and payment line, over every invoice
#               in turn (wrk, CONNECTIONS at once), beside GET /branches on the same server
# Targets: the pull of 10,000 <= 500 ms; PDFs >= 100/s.
# Needs a built tree: KUDIRO_BUILD_DIR (default build).
# Usage: bench/documents/run.sh [N=10000] [SECONDS=10] [RUNS=5]
set -euo pipefail
EMAIL=bench-documents@kudiro.test
source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
COUNT="${1:-10000}" SECONDS_PER_RUN="${2:-10}" RUNS="${3:-5}"
bench_init documents

SEED="$(bench_seeder documents/seed_documents.cpp)"
bench_new_business "$WORK/data" POS "Bench Documents"
"$SEED" "$WORK/data" "$EMAIL" "$COUNT"
bench_start_server "$WORK/data"

# Seconds one GET takes, the body thrown away; fails on any answer but 200.
get_seconds() {
  curl -s -o /dev/null -w '%{http_code} %{time_total}\n' -H "Authorization: Bearer $TOKEN" "$URL$1" |
    awk '$1 != 200 { print "HTTP " $1 > "/dev/stderr"; exit 1 } { print $2 }'
}
# The whole pull: pages of 1,000 until the register is in, in milliseconds.
pull_ms() {
  for page in $(seq $(( (COUNT + 999) / 1000 ))); do get_seconds "/api/v1/invoices?limit=1000&page=$page"; done |
    awk '{ total += $1 } END { print total * 1000 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "kudiro-service on loopback, $COUNT invoices, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
echo "targets: pull of 10,000 <= 500 ms; PDFs >= 100/s"
pull_ms >/dev/null  # first read warms the page cache
baseline="$(for _ in $(seq "$RUNS"); do get_seconds "/api/v1/invoices?limit=100&page=1"; done | awk '{ print $1 * 1000 }' | median)"
pulled="$(for _ in $(seq "$RUNS"); do pull_ms; done | median)"
echo "baseline one page of 100          median ${baseline} ms (of $RUNS)"
echo "pull of $COUNT (pages of 1,000)    median ${pulled} ms (of $RUNS)"

export COUNT
run() { bench_run "$1" "$2" "${3:-}"; }
run "baseline GET /branches             " wrk/get.lua "/api/v1/branches"
run "GET /invoices/:id/pdf              " documents/pdf.lua
