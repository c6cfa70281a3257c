#!/usr/bin/env bash
# The app's life outside the game:
#   1. a display that does not answer ($DISPLAY naming no X server) ends the
#      game at once with a message, instead of a run on an invisible window;
#   2. SIGTERM and SIGINT end a windowed game within a second.
# Usage: app_life.sh <skybrawl executable> <source dir>
set -euo pipefail
skybrawl="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A display number nobody serves: no socket and no lock file for it.
n=917
while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
set +e
msg="$(env -u WAYLAND_DISPLAY DISPLAY=:$n timeout 10 "$skybrawl" --data-dir "$out/data" 2>&1 >/dev/null)"
rc=$?
set -e
[[ $rc -ne 124 ]] || fail "with DISPLAY=:$n the game ran on instead of ending"
[[ $rc -ne 0 ]] || fail "with DISPLAY=:$n the game exited 0"
grep -q "no display" <<<"$msg" || fail "with DISPLAY=:$n the message was: $msg"

if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is missing (scripts/setup --with-display installs it)" >&2
  exit 1
fi
# Job control on, so the game is not started with SIGINT ignored as a
# non-interactive shell's background jobs are.
xvfb-run -a -s "-screen 0 540x960x24" bash -c '
  set -m
  for sig in TERM INT; do
    "$1" --data-dir "$2/data" >"$2/$sig.log" 2>&1 &
    pid=$!
    for _ in $(seq 100); do grep -q "renderer:" "$2/$sig.log" && break; sleep 0.1; done
    grep -q "renderer:" "$2/$sig.log" || { cat "$2/$sig.log"; echo "FAIL: the window did not come up" >&2; exit 1; }
    sleep 0.5
    kill -$sig $pid
    ended=0
    for _ in $(seq 20); do kill -0 $pid 2>/dev/null || { ended=1; break; }; sleep 0.05; done
    if [[ $ended -eq 0 ]]; then kill -9 $pid; echo "FAIL: SIG$sig did not end the game within a second" >&2; exit 1; fi
    wait $pid || true
  done
' _ "$skybrawl" "$out"
echo "app life e2e: ok"
