#!/usr/bin/env bash
# Two missions from a fresh data folder: analytics.jsonl gets one start and
# one end line per run, with the mission number, the run's result as the
# summary line reports it and whole seconds of wall-clock time. A data
# folder where the file cannot be written costs one log line and no run.
set -euo pipefail
exe="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
start=$(date +%s)
out="$("$exe" --headless --bot --runs 2 --seed 5 --data-dir "$data/ok" --max-seconds 150 2>"$data/ok.log")"
wall=$(( $(date +%s) - start + 1 ))
echo "$out"
cat "$data/ok/analytics.jsonl"
python3 - "$out" "$data/ok/analytics.jsonl" "$data/ok.log" "$wall" <<'PY'
import json, re, sys
runs = [r for r in (json.loads(l) for l in sys.argv[1].splitlines() if l.strip()) if "level" in r]
events = [json.loads(l) for l in open(sys.argv[2])]
log = open(sys.argv[3]).read().splitlines()
wall = int(sys.argv[4])
assert len(runs) == 2 and len(events) == 4, (runs, events)
for i, run in enumerate(runs):
    start, end = events[2 * i]["event"], events[2 * i + 1]["event"]
    assert start == "Level started: %d" % (i + 1), start
    m = re.fullmatch(r"Level finished: (\d+); Result: (win|lose|leave); Time: (\d+)", end)
    assert m, end
    assert int(m.group(1)) == i + 1 and m.group(2) == run["result"], (end, run)
    assert 0 <= int(m.group(3)) <= wall, (end, wall)
    assert start in log and end in log, "the texts go to the log as well"
    for e in events[2 * i: 2 * i + 2]:
        assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z", e["time"]), e
PY

mkdir -p "$data/blocked/analytics.jsonl"  # a folder where the file should be
out="$("$exe" --headless --bot --level 1 --seed 5 --data-dir "$data/blocked" --max-seconds 150 2>"$data/blocked.log")"
echo "$out"
grep -c '^{"level":1' <<<"$out" >/dev/null
errors=$(grep -c 'analytics:' "$data/blocked.log" || true)
[ "$errors" = 1 ] || { cat "$data/blocked.log"; echo "expected one analytics error line, got $errors"; exit 1; }
grep -q '^Level finished: 1; Result: ' "$data/blocked.log"
echo "analytics ok"
