#!/usr/bin/env bash
# The autopilot plays level 1 in a real window under Xvfb, in real time, and
# must win it: the window runs the same fixed-step game as a headless run.
# Usage: window_bot.sh <skybrawl executable> <source dir>
set -euo pipefail
exe="$1"
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is missing (scripts/setup --with-display installs it)" >&2
  exit 1
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
log="$data/log"
status=0
timeout 300 xvfb-run -a -s "-screen 0 540x960x24" "$exe" --bot --level 1 --ability Lasers --seed 1 \
  --max-seconds 90 --data-dir "$data" --reset-progress >"$log" 2>&1 || status=$?
cat "$log"
if grep -q "no renderer in this build" "$log"; then
  echo "note: this skybrawl has no windowed mode; nothing to check"
  exit 0
fi
[[ $status -eq 0 ]] || { echo "the windowed run exited with $status" >&2; exit 1; }
grep -q '"level":1,.*"result":"win"' "$log" || { echo "the autopilot did not win level 1 in the window" >&2; exit 1; }
