#!/usr/bin/env bash
# The fault-injection run at any size and seed, beside the same sales rung with no faults
# in the same invocation (what the faults cost is the ratio). Each prints the table of
# e2e/support/faultRun.ts: sales rung, booked, duplicated, lost, faults by kind, seconds.
# Needs a built tree (./kudiro build; KUDIRO_BUILD_DIR picks the folder). Usage:
#   bench/faults/run.sh [SALES=1000] [SEED=1]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export FAULT_RUN_SALES="${1:-1000}" FAULT_RUN_SEED="${2:-1}"
echo "fault run: $FAULT_RUN_SALES sales, seed $FAULT_RUN_SEED, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
cd "$ROOT/e2e"
exec npx vitest run --config "$ROOT/bench/faults/vitest.config.mjs" --reporter=dot
