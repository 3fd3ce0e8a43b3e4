#!/bin/sh
# The host's exit statuses before any window exists: 101 when its context
# cannot be built (here: the website-data folder cannot be created, or the
# certificate it is told to trust cannot be used), and a fatal error when no
# display can be opened.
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

# A till told to trust a certificate it cannot use must not fall back to trusting none, or another.
printf 'not a certificate\n' >"$work/garbage.pem"
while IFS='|' read -r cert url says; do
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" XDG_DATA_HOME="$work/share" XDG_CACHE_HOME="$work/cache" \
    KUDIRO_API_CERT="$cert" KUDIRO_API_URL="$url" "$kudiro" >"$work/out" 2>&1
  status=$?
  [ "$status" -eq 101 ] || fail "expected 101 for KUDIRO_API_CERT=$cert with $url, got $status: $(cat "$work/out")"
  grep -q "$says" "$work/out" || fail "no diagnostic \"$says\": $(cat "$work/out")"
done <<EOF_CASES
$work/missing.pem|https://till-server.lan:8720/api/v1/|KUDIRO_API_CERT=$work/missing.pem is not a readable PEM certificate
$work/garbage.pem|https://till-server.lan:8720/api/v1/|KUDIRO_API_CERT=$work/garbage.pem is not a readable PEM certificate
$work/garbage.pem|http://till-server.lan:8720/api/v1/|KUDIRO_API_CERT needs an https:// KUDIRO_API_URL
EOF_CASES

env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" XDG_DATA_HOME="$work/share" XDG_CACHE_HOME="$work/cache" \
  "$kudiro" >"$work/out" 2>&1
status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 101 ] || fail "expected a fatal error without a display, got $status"
grep -q "cannot start the event loop" "$work/out" || fail "no fatal message: $(cat "$work/out")"
[ -d "$work/share/com.kudiro.app" ] || fail "the website-data folder was not created"
echo "ok"
