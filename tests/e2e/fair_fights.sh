#!/usr/bin/env bash
# Fights are fair whatever the player's pace:
#   1. a player who follows the tutorial (one tap, then stands still) wins
#      levels 1 to 3 with every ability, for every seed;
#   2. the autopilot fed at a slow display's pace (--render-fps 20) wins the
#      same levels as when it decides every step, for the same seeds.
# Usage: fair_fights.sh <skybrawl executable> <source dir>
set -euo pipefail
exe="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
failed=0
result() { sed -n 's/.*"result":"\([a-z]*\)".*/\1/p' <<<"$1"; }

for level in 1 2 3; do
  for ability in Lasers Wings FistPunch Fireball Tentacles; do
    for seed in 1 2 3 4 5; do
      line=$("$exe" --headless --stand-still --level "$level" --ability "$ability" --seed "$seed" --max-seconds 120 \
               --data-dir "$data" --reset-progress | tail -n 1) || true
      echo "stand still, level $level, $ability, seed $seed: $line"
      [[ $(result "$line") == win ]] || { echo "stand still, level $level, $ability, seed $seed: not a win" >&2; failed=1; }
    done
  done
done

for seed in 1 2 3; do
  for level in 1 2 3; do
    every=$("$exe" --headless --bot --level "$level" --ability Lasers --seed "$seed" --max-seconds 150 \
              --data-dir "$data" --reset-progress | tail -n 1) || true
    slow=$("$exe" --headless --bot --render-fps 20 --level "$level" --ability Lasers --seed "$seed" \
             --max-seconds 150 --data-dir "$data" --reset-progress | tail -n 1) || true
    echo "seed $seed, level $level: every step $(result "$every"), at 20 fps $(result "$slow")"
    if [[ -z $(result "$every") || $(result "$every") != $(result "$slow") ]]; then
      echo "seed $seed, level $level: '$every' against '$slow' at 20 fps" >&2
      failed=1
    fi
  done
done
exit $failed
