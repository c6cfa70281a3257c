#!/usr/bin/env bash
# The autopilot plays levels 1 to 3 with the fist for a few seeds and must
# win at least two of the three levels with every seed. A run that does not
# end (exit code 3: the time limit) or fails to start counts as a failure of
# the test, not as a lost level. Meant for the release build (a few seconds
# in all); a debug build takes about a minute and a half.
set -euo pipefail
exe="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
failed=0
for seed in 1 2 3; do
  wins=0
  for level in 1 2 3; do
    status=0
    line=$("$exe" --headless --bot --level "$level" --ability FistPunch --seed "$seed" --max-seconds 150 \
             --data-dir "$data" --reset-progress | tail -n 1) || status=$?
    echo "seed $seed: $line"
    if [[ $status -ne 0 ]]; then
      echo "seed $seed, level $level: exit code $status (3 is a run that did not end)" >&2
      failed=1
      continue
    fi
    grep -q "\"level\":$level," <<<"$line" || { echo "seed $seed, level $level: no run summary" >&2; failed=1; continue; }
    grep -q '"result":"win"' <<<"$line" && wins=$((wins + 1))
  done
  if [[ $wins -lt 2 ]]; then
    echo "seed $seed: won $wins of 3 levels, at least 2 expected" >&2
    failed=1
  fi
done
exit $failed
