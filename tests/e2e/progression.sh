#!/usr/bin/env bash
# From a fresh data folder the bot plays four missions in a row, starting at
# the menu's play button and going back through the menu after each result
# screen: levels come in order, then a random pick that is never the first
# level; the saved keys follow (mission number, unlocked index, wallet = the
# money of every run less the cards the bot bought in the menu).
set -euo pipefail
exe="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
out="$("$exe" --headless --bot --runs 4 --seed 11 --data-dir "$data" --max-seconds 150)"
echo "$out"
python3 - "$out" "$data/prefs.db" <<'PY'
import json, sqlite3, sys
lines = [json.loads(l) for l in sys.argv[1].splitlines() if l.strip()]
runs = [l for l in lines if "level" in l]
spent = sum(l["price"] for l in lines if l.get("menu") == "buy")
assert len(runs) == 4, runs
assert [r["level"] for r in runs[:3]] == [1, 2, 3], runs
assert runs[3]["level"] in (2, 3), "a random pick is never the first level: %s" % runs[3]
assert all(r["result"] == "win" for r in runs), runs
keys = dict(sqlite3.connect(sys.argv[2]).execute("select key, value from prefs").fetchall())
print(keys)
assert keys["current_level"] == 5, keys
assert keys["last_unlocked_level_index"] == 3, keys
assert keys["last_played_scene_index"] in (1, 2), keys
assert keys["wallet"] == sum(r["money"] for r in runs) - spent, keys
assert keys["old_wallet"] == keys["wallet"] - runs[3]["money"], keys
PY
echo "progression ok"
