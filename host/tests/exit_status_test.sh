#!/bin/sh
# The host's exit statuses before any window exists: 101 when its context
# cannot be built (here: the website-data folder cannot be created), and a
# fatal error when no display can be opened.
set -u
kudiro="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
: >"$work/not-a-folder"
fail() { echo "FAIL: $*"; exit 1; }

env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" XDG_DATA_HOME="$work/not-a-folder/share" \
  "$kudiro" >"$work/out" 2>&1
status=$?
[ "$status" -eq 101 ] || fail "expected 101 without a data folder, got $status: $(cat "$work/out")"
grep -q "cannot start: cannot create $work/not-a-folder/share/com.kudiro.app" "$work/out" \
  || fail "no diagnostic naming the folder: $(cat "$work/out")"

env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" XDG_DATA_HOME="$work/share" XDG_CACHE_HOME="$work/cache" \
  "$kudiro" >"$work/out" 2>&1
status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 101 ] || fail "expected a fatal error without a display, got $status"
grep -q "cannot start the event loop" "$work/out" || fail "no fatal message: $(cat "$work/out")"
[ -d "$work/share/com.kudiro.app" ] || fail "the website-data folder was not created"
echo "ok"
