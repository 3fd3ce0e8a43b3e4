#!/usr/bin/env bash
# Seeds one business at the size of a chain's head office (or finds it kept from an earlier run)
# and prints its size and how long seeding took; the list benchmarks at this size start from it.
# Needs a built tree: KUDIRO_BUILD_DIR (default build). Usage:
#   bench/scale/seed.sh [ITEMS=1000000] [LINES=5000000] [CUSTOMERS=100000]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/service.sh"
bench_init scale
bench_big_business "${1:-1000000}" "${2:-5000000}" "${3:-100000}"
