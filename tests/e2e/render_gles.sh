#!/usr/bin/env bash
# The OpenGL ES 3.0 profile under Xvfb (Mesa gives an ES 3 context there):
#   1. the render benchmark's scene drawn with ES: not blank, the pause
#      button where the layout puts it, and the same picture as OpenGL 3.3 core;
#      in both profiles a frame after dropping the caches (a low-memory
#      notice) looks the same as the one before;
#   2. the game with --gles on a 720x1280 phone screen: it says it runs on
#      OpenGL ES, and its level matches the core profile's picture;
#   3. the game with --gles in a landscape window: a portrait column between
#      black bars;
#   4. both profiles draw with 4x multisampling (Mesa offers it under Xvfb),
#      and --no-msaa draws without.
# Usage: render_gles.sh <skybrawl executable> <source dir>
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
if [[ ! -x "$bench" ]]; then
  echo "note: $bench not built (benchmarks off); the pictures cannot be checked"
  exit 0
fi
xvfb() { xvfb-run -a -s "-screen 0 1280x1280x24" "$@"; }
shot() {  # shot NAME FLAGS...: a screenshot of the game, its log kept beside it
  local name="$1"; shift
  xvfb "$skybrawl" --data-dir "$out/data" --seed 3 --screenshot "$out/$name.png" --frames 40 "$@" \
    >"$out/$name.log" 2>&1 || { cat "$out/$name.log"; exit 1; }
}

xvfb "$bench" --gles --screenshot "$out/bench_es.png" --frames 20
xvfb "$bench" --screenshot "$out/bench_core.png" --frames 20
"$bench" --check-image "$out/bench_es.png"
"$bench" --check-layout "$out/bench_es.png"
"$bench" --compare-images "$out/bench_core.png" "$out/bench_es.png"
# A low-memory notice drops the caches; the next frame is the same picture.
xvfb "$bench" --check-drop-caches
xvfb "$bench" --gles --check-drop-caches

shot level_es --level 1 --window 720x1280 --gles
shot level_core --level 1 --window 720x1280
grep -q "renderer: OpenGL ES 3" "$out/level_es.log" || { cat "$out/level_es.log"; echo "--gles did not draw on OpenGL ES" >&2; exit 1; }
if grep -q "renderer: OpenGL ES" "$out/level_core.log"; then echo "the default profile is not desktop OpenGL" >&2; exit 1; fi
"$bench" --check-image "$out/level_es.png"
"$bench" --compare-images "$out/level_core.png" "$out/level_es.png"

for log in level_es level_core; do
  grep -q "4x multisampling" "$out/$log.log" || { cat "$out/$log.log"; echo "$log: no 4x multisampling" >&2; exit 1; }
done
shot level_plain --level 1 --window 720x1280 --no-msaa
grep -q "no multisampling" "$out/level_plain.log" || { cat "$out/level_plain.log"; echo "--no-msaa still multisampled" >&2; exit 1; }
"$bench" --compare-images "$out/level_core.png" "$out/level_plain.png"

shot landscape_es --window 1280x720 --gles
"$bench" --check-bars "$out/landscape_es.png"
echo "gles e2e: ok"
