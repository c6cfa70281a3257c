#!/usr/bin/env bash
# The balance tool on a slice of its sweep (two levels, two abilities, one
# seed): it plays every combination in its own process, tabulates them and
# says where they stand against the targets.
set -euo pipefail
exe="$1"
root="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
set +e
python3 "$root/tools/balance" --skybrawl "$exe" --levels 1,2 --abilities Lasers,Wings --seeds 1 --jobs 2 \
  --out "$out/table.md" --runs-out "$out/runs.jsonl" >/dev/null 2>"$out/log"
rc=$?
set -e
[[ $rc -eq 0 || $rc -eq 1 ]] || { cat "$out/log" >&2; echo "balance exited $rc" >&2; exit 1; }
python3 - "$out/table.md" "$out/runs.jsonl" <<'PY'
import json, sys
table = open(sys.argv[1]).read()
runs = [json.loads(l) for l in open(sys.argv[2])]
assert sorted((r["level"], r["ability"]) for r in runs) == [(1, "Lasers"), (1, "Wings"), (2, "Lasers"), (2, "Wings")], runs
assert all(r["result"] == "win" and 0 < r["health"] <= 1 for r in runs), runs
for level, ability in [(1, "Lasers"), (1, "Wings"), (2, "Lasers"), (2, "Wings")]:
    assert f"| {level} | {ability} | 1/1 | 100% |" in table, table
assert table.count("[met]") + table.count("[not met]") == 5, table
assert "[met]     mean health left on level 1 >= 80%" in table, table
PY
echo "balance slice ok"
