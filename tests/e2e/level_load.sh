#!/usr/bin/env bash
# Each level scene loads and runs headless for a few seconds, hero standing:
# the run summary names the level and the content check passes.
set -euo pipefail
exe="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$exe" --check-content
for level in 1 2 3; do
  line=$("$exe" --headless --level "$level" --max-seconds 3 --seed 1 --data-dir "$data" | tail -n 1 || true)
  echo "$line"
  grep -q "\"level\":$level" <<<"$line" || { echo "level $level: no run summary" >&2; exit 1; }
done
