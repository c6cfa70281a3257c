#!/usr/bin/env bash
# Renders under Xvfb and checks the pictures:
#   1. the render benchmark's level scene: not blank, and its pause button is
#      orange exactly where the UI layout puts it;
#   2. the game itself with --screenshot: not blank.
# Usage: render_screenshot.sh <skybrawl executable> <source dir>
set -euo pipefail
skybrawl="$1"
build="$(cd "$(dirname "$skybrawl")/.." && pwd)"
bench="$build/bench/render_bench"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is missing (scripts/setup --with-display installs it)" >&2
  exit 1
fi
xvfb() { xvfb-run -a -s "-screen 0 540x960x24" "$@"; }

if [[ -x "$bench" ]]; then
  xvfb "$bench" --screenshot "$out/level.png" --frames 20
  "$bench" --check-image "$out/level.png"
  "$bench" --check-layout "$out/level.png"
else
  echo "note: $bench not built (benchmarks off); skipping the layout check"
fi

log="$out/game.log"
xvfb "$skybrawl" --screenshot "$out/game.png" --frames 30 --seed 1 --data-dir "$out/data" >"$log" 2>&1 || { cat "$log"; exit 1; }
# The sound library's own complaints (no sound card here) stay off without --verbose.
if grep -q "^ALSA lib" "$log"; then
  cat "$log"
  echo "the window printed the sound library's messages without --verbose" >&2
  exit 1
fi
if grep -q "no renderer in this build" "$log"; then
  echo "note: this skybrawl has no windowed mode yet; only the benchmark scene was checked"
elif [[ -f "$out/game.png" ]]; then
  if [[ -x "$bench" ]]; then
    "$bench" --check-image "$out/game.png"
  else
    test -s "$out/game.png"
  fi
else
  cat "$log"
  echo "skybrawl wrote no screenshot" >&2
  exit 1
fi
echo "render e2e: ok"
