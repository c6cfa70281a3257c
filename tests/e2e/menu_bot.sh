#!/usr/bin/env bash
# From a fresh data folder the bot plays twelve missions through the main
# menu: it buys cards when the balance covers one, so at least one more
# ability unlocks, and it swipes to a newly unlocked ability and plays a run
# with it; once every card is bought it buys upgrade levels. The saved card
# counts, levels and wallet must agree with what it bought.
set -euo pipefail
exe="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
out="$("$exe" --headless --bot --runs 12 --seed 7 --date 2027-01-04 --data-dir "$data" --max-seconds 150)"
echo "$out"
python3 - "$out" "$data/prefs.db" "$2/content/data/abbilities.json" <<'PY'
import json, sqlite3, sys
lines = [json.loads(l) for l in sys.argv[1].splitlines() if l.strip()]
runs = [l for l in lines if "level" in l]
buys = [l for l in lines if l.get("menu") == "buy"]
keys = dict(sqlite3.connect(sys.argv[2]).execute("select key, value from prefs").fetchall())
print(keys)
assert len(runs) == 12, runs
assert all(r["result"] in ("win", "lose") for r in runs), runs
assert buys, "the bot bought no card in the menu"
catalogue = json.load(open(sys.argv[3]))["fields"]["_abbilities"]
unlocked = [a["_name"] for a in catalogue
            if keys.get(a["_name"] + "_unlocked_cards_amount_key", 0) >= a["_cardsToUnlock"] > 0]
assert unlocked, "no new ability unlocked: %s" % keys
played = {r["ability"] for r in runs}
assert played & set(unlocked), "no run with a newly unlocked ability: %s" % played
# Upgrades only once every card is bought, each one level the saved key holds.
upgrades = [l for l in lines if l.get("menu") == "upgrade"]
if upgrades:
    assert lines.index(upgrades[0]) > lines.index(buys[-1]), "an upgrade before the last card"
    assert all(keys.get(a["_name"] + "_unlocked_cards_amount_key", 0) >= a["_cardsToUnlock"] for a in catalogue), keys
for a in catalogue:
    bought = [u for u in upgrades if u["ability"] == a["_name"]]
    assert keys.get(a["_name"] + "_upgrade_level_key", 0) == len(bought), (a["_name"], keys)
    assert [u["price"] for u in bought] == a["_upgradePrices"][:len(bought)], bought
spent = sum(l["price"] for l in buys + upgrades)
daily = [l for l in lines if l.get("menu") == "daily"]
assert len(daily) == 1 and daily[0]["streak"] == 1, daily  # one day: one reward, at the first menu
assert keys["wallet"] == sum(r["money"] for r in runs) - spent + daily[0]["coins"], keys
print("unlocked:", unlocked, "played:", sorted(played))
PY
echo "menu bot ok"
