#!/usr/bin/env bash
# Administration reads at size, each beside GET /branches of the same server and run with the
# server's CPU time per request, one connection at a time (the figure is the latency of one
# request, not of a queue):
#   1. GET /audit-logs over a business with ENTRIES entries, in a file that also holds another
#      business with ENTRIES/10: the first page, a rare word (10 entries), a deep page (the
#      middle of the log: page ENTRIES/40 of 20), a word in half the entries. A deep page of a
#      search reads a remembered list of its matches, so each search's first answer is also
#      timed on its own (curl), beside a term with digits that still counts its matches. Then
#      POST /sales beside the same on a business whose log is empty.
#   2. Customer history in a business of SALES sales: a customer with BIG sales beside one with
#      10: summary, top products, sales page 1 and the last page (1,000 at 10 a page for 10,000),
#      for all time and for last month; then the big customer's p99 over the small one's.
# The full sizes are ENTRIES=1000000 and SALES=1000000 (seeding those takes long on a small
# machine); the defaults take a few minutes. Needs a built tree: KUDIRO_BUILD_DIR (default build).
#   bench/admin/run.sh [ENTRIES=200000] [SALES=200000] [BIG=10000] [SECONDS=5]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
ENTRIES="${1:-200000}" SALES="${2:-200000}" BIG="${3:-10000}" SECONDS_PER_RUN="${4:-5}"
bench_init admin
SEED="$(bench_seeder admin/seed_admin.cpp)"
SALES_SEED="$(bench_seeder sales/seed_sales.cpp)"
THREADS=1 CONNECTIONS=1
OTHER_EMAIL="bench-other@kudiro.test"

sign_in() {  # email → access token
  curl -s -H 'Content-Type: application/json' -d "{\"email\":\"$1\",\"password\":\"$PASSWORD\"}" \
    "$URL/api/v1/auth/login" | sed -n 's/.*"accessToken":"\([^"]*\)".*/\1/p'
}
first_answer() {  # label, path: one request on its own, in ms
  curl -s -o /dev/null -w "$1 first answer %{time_total}\n" -H "Authorization: Bearer $TOKEN" "$URL$2" |
    awk '{ $NF = sprintf("%.1f ms", $NF * 1000); print }'
}

echo "kudiro-service on loopback, wrk -t1 -c1 -d${SECONDS_PER_RUN}s, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"

# 1. The audit log.
bench_new_business "$WORK/audit"
EMAIL="$OTHER_EMAIL" bench_new_business "$WORK/audit" POS "Bench Other Shop"
"$SEED" "$WORK/audit" "$EMAIL" audit "$ENTRIES"
"$SEED" "$WORK/audit" "$OTHER_EMAIL" audit "$((ENTRIES / 10))"
"$SALES_SEED" "$WORK/audit" "$EMAIL" items >"$WORK/items-big"
"$SALES_SEED" "$WORK/audit" "$OTHER_EMAIL" items >"$WORK/items-other"
bench_start_server "$WORK/audit"
DEEP=$((ENTRIES / 40))
echo "target (1,000,000 entries): first page and rare word p99 <= 20 ms; deep page and common word <= 100 ms"
echo "audit log: $ENTRIES entries (another business: $((ENTRIES / 10))), deep page $DEEP"
first_answer "search 'zanzibar' (10 hits)   " "/api/v1/audit-logs?action=zanzibar&page=1&limit=20"
first_answer "search 'sale' (half the log)  " "/api/v1/audit-logs?action=sale&page=1&limit=20"
# A term with digits is not counted by the action shapes: it counts its matches one by one, as
# every search did before the shapes (the same half of the log).
first_answer "search 'inv-1' (half, digits) " "/api/v1/audit-logs?action=inv-1&page=1&limit=20"
bench_run_cpu "baseline GET /branches        " wrk/get.lua "/api/v1/branches"
bench_run_cpu "audit page 1                  " wrk/get.lua "/api/v1/audit-logs?page=1&limit=20"
bench_run_cpu "audit 'zanzibar' (10 hits)    " wrk/get.lua "/api/v1/audit-logs?action=zanzibar&page=1&limit=20"
bench_run_cpu "audit page $DEEP              " wrk/get.lua "/api/v1/audit-logs?page=$DEEP&limit=20"
bench_run_cpu "audit 'sale' (half), page 1   " wrk/get.lua "/api/v1/audit-logs?action=sale&page=1&limit=20"
bench_run_cpu "audit 'sale' (half), page $((DEEP / 2))" wrk/get.lua "/api/v1/audit-logs?action=sale&page=$((DEEP / 2))&limit=20"
# Every sale writes an audit entry: the rate with a long log beside one with a short log.
THREADS=2 CONNECTIONS=8
BRANCH="$(bench_first_branch)" ITEMS="$(tr '\n' ' ' <"$WORK/items-big")" \
  bench_run_cpu "POST /sales, log of $ENTRIES   " sales/post_sale.lua
OTHER_TOKEN="$(sign_in "$OTHER_EMAIL")"
BRANCH="$(TOKEN="$OTHER_TOKEN" bench_first_branch)" ITEMS="$(tr '\n' ' ' <"$WORK/items-other")" TOKEN="$OTHER_TOKEN" \
  bench_run_cpu "POST /sales, log of $((ENTRIES / 10))    " sales/post_sale.lua
THREADS=1 CONNECTIONS=1
bench_stop_server

# 2. Customer history.
bench_new_business "$WORK/history"
read -r BIG_ID SMALL_ID < <("$SEED" "$WORK/history" "$EMAIL" history "$BIG" 10 "$SALES")
bench_start_server "$WORK/history"
MONTH_START="$(date -u -d "$(date -u +%Y-%m-01) -1 month" +%Y-%m-%d)"
MONTH_END="$(date -u -d "$(date -u +%Y-%m-01) -1 day" +%Y-%m-%d)"
MONTH="startDate=$MONTH_START&endDate=$MONTH_END"
last_page() {  # customer id, period query → the last page of its sales at 10 a page
  curl -s -H "Authorization: Bearer $TOKEN" "$URL/api/v1/customers/$1/sales?limit=10&$2" |
    sed -n 's/.*"lastPage":\([0-9]*\).*/\1/p'
}
echo "target (1,000,000 sales, 10,000 for the big customer): every read p99 <= 25 ms"
echo "customer history: $SALES sales, big customer $BIG, small customer 10, month $MONTH_START..$MONTH_END"
bench_run_cpu "baseline GET /branches        " wrk/get.lua "/api/v1/branches" | tee "$WORK/history.txt"
for period in all month; do
  query=""
  [ "$period" = month ] && query="$MONTH"
  for who in big small; do
    id="$BIG_ID"
    [ "$who" = small ] && id="$SMALL_ID"
    last="$(last_page "$id" "$query")"
    for read in summary top-products first-page last-page; do
      case "$read" in
        first-page) path="/api/v1/customers/$id/sales?limit=10&page=1&$query" label="sales-page-1" ;;
        last-page) path="/api/v1/customers/$id/sales?limit=10&page=$last&$query" label="sales-last-page($last)" ;;
        *) path="/api/v1/customers/$id/$read?$query" label="$read" ;;
      esac
      bench_run_cpu "$(printf '%-5s %-5s %-22s' "$period" "$who" "$label")" wrk/get.lua "$path"
    done
  done | tee -a "$WORK/history.txt"
done
bench_stop_server
# The big customer's p99 over the small one's, per read and period, and the same for the
# server's CPU per request (the steadier of the two on a loaded machine).
awk '{ for (i = 1; i <= NF; i++) { split($i, v, "="); if (v[1] == "p99_ms") p99 = v[2]; if (v[1] == "cpu_ms_per_request") cpu = v[2] } }
     $2 == "big" || $2 == "small" { read = $3; sub(/\(.*\)/, "", read); key = $1 " " read
                                    if ($2 == "big") { big[key] = p99; big_cpu[key] = cpu } else { small[key] = p99; small_cpu[key] = cpu } }
     END { for (k in big) if (small[k] > 0 && small_cpu[k] > 0)
             printf "ratio big/small %-28s p99 %.2f  cpu %.2f\n", k, big[k] / small[k], big_cpu[k] / small_cpu[k] }' \
  "$WORK/history.txt" | sort
