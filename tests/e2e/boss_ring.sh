#!/usr/bin/env bash
# The bosses of levels 4, 8 and 12 reward moving: with the fireball, a player
# who only taps (one tap, then stands still) loses each boss level, while the
# autopilot, which steps out of every ring while it fills, wins it.
# Usage: boss_ring.sh <skybrawl executable> <source dir>
set -euo pipefail
exe="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
failed=0
result() { sed -n 's/.*"result":"\([a-z]*\)".*/\1/p' <<<"$1"; }
for level in 4 8 12; do
  still=$("$exe" --headless --stand-still --level "$level" --ability Fireball --seed 1 --max-seconds 150 \
            --data-dir "$data" --reset-progress | tail -n 1) || true
  moving=$("$exe" --headless --bot --level "$level" --ability Fireball --seed 1 --max-seconds 150 \
             --data-dir "$data" --reset-progress | tail -n 1) || true
  echo "level $level standing still: $still"
  echo "level $level stepping out:   $moving"
  [[ $(result "$still") == lose ]] || { echo "level $level: a still player survives the boss" >&2; failed=1; }
  [[ $(result "$moving") == win ]] || { echo "level $level: stepping out of the rings does not win" >&2; failed=1; }
done
exit "$failed"
