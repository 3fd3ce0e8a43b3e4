#!/usr/bin/env bash
# The hostile-input run at any size: N requests (default 20000) made up from the route table with
# SEED (default random, printed so a failing run can be replayed), sent one after another while an
# ordinary client keeps asking for a page. Uses the sanitized build when there is one (build-asan,
# made by ./kudiro test), so a crash, an overflow or a leak fails the run; else the plain build.
# Prints the answers by status and the ordinary client's count; exits non-zero on any fault.
#   bench/hostile/run.sh [N] [SEED]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${KUDIRO_BUILD_DIR:-$ROOT/build}"
case "$BUILD" in /*) ;; *) BUILD="$ROOT/$BUILD" ;; esac
N="${1:-20000}"
SEED="${2:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}"

TEST="$BUILD-asan/service/service_hostile_input_test"
if [ -x "$TEST" ]; then
  echo "sanitized build: $TEST"
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    LSAN_OPTIONS="suppressions=$ROOT/service/tests/sanitizer/lsan.supp"
else
  TEST="$BUILD/service/service_hostile_input_test"
  [ -x "$TEST" ] || { echo "build first: ./kudiro build (or ./kudiro test for the sanitized build)" >&2; exit 1; }
  echo "plain build (no sanitizers): $TEST"
fi
echo "$N requests, seed $SEED, $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"
KUDIRO_HOSTILE_REQUESTS="$N" KUDIRO_HOSTILE_SEED="$SEED" "$TEST" --gtest_brief=1 \
  --gtest_filter='HostileInput.*'
