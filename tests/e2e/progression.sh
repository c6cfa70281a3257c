#!/usr/bin/env bash
# From a fresh data folder the bot plays four missions in a row, starting at
# the menu's play button and going back through the menu after each result
# screen: levels come in order; the saved keys follow (mission number,
# unlocked index, wallet = the money of every run less the cards the bot
# bought in the menu, plus the day's reward the first menu paid). Then, with every level marked finished, two more
# missions are random picks: the first is never the first level, the second
# never the scene of the first.
set -euo pipefail
exe="$1"
root="$2"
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
assert [r["level"] for r in runs] == [1, 2, 3, 4], runs
assert all(r["result"] == "win" for r in runs), runs
keys = dict(sqlite3.connect(sys.argv[2]).execute("select key, value from prefs").fetchall())
print(keys)
assert keys["current_level"] == 5, keys
assert keys["last_unlocked_level_index"] == 4, keys
assert keys.get("last_played_scene_index", 0) == 0, keys
daily = sum(l["coins"] for l in lines if l.get("menu") == "daily")  # the day's reward, at the first menu
assert keys["wallet"] == sum(r["money"] for r in runs) - spent + daily, keys
assert keys["old_wallet"] == keys["wallet"] - runs[3]["money"], keys
PY

# Every level finished: the next missions are random picks.
scenes=$(python3 -c "import json,sys; print(len(json.load(open(sys.argv[1]))['fields']['_scenes']))" \
  "$root/content/data/level_loader.json")
python3 - "$data/prefs.db" "$scenes" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("insert or replace into prefs(key, value) values ('last_unlocked_level_index', ?)", (int(sys.argv[2]),))
db.execute("insert or replace into prefs(key, value) values ('current_level', ?)", (int(sys.argv[2]) + 1,))
db.commit()
PY
out="$("$exe" --headless --bot --runs 2 --seed 11 --data-dir "$data" --max-seconds 150)"
echo "$out"
python3 - "$out" "$data/prefs.db" "$scenes" <<'PY'
import json, sqlite3, sys
runs = [l for l in (json.loads(l) for l in sys.argv[1].splitlines() if l.strip()) if "level" in l]
scenes = int(sys.argv[3])
assert len(runs) == 2, runs
assert all(r["result"] in ("win", "lose") for r in runs), runs
assert runs[0]["level"] != 1, "the first random pick is never the first level: %s" % runs
assert runs[1]["level"] != runs[0]["level"], "a random pick never repeats the previous one: %s" % runs
keys = dict(sqlite3.connect(sys.argv[2]).execute("select key, value from prefs").fetchall())
print(keys)
assert keys["last_unlocked_level_index"] == scenes, keys
assert keys["current_level"] == scenes + 1 + sum(r["result"] == "win" for r in runs), keys
assert keys["last_played_scene_index"] == runs[1]["level"] - 1, keys
PY
echo "progression ok"
