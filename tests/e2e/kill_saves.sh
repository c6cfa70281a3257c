#!/usr/bin/env bash
# Kills the game with SIGKILL at varied moments of a run of several levels,
# again and again on one data folder, and checks after each kill that the
# save file is whole and that no committed key went backwards: the mission
# number, the level position (which move together: position = mission - 1
# until every level is done) and the card counts; the wallet only goes down
# together with a card bought.
# Bounded by SKYBRAWL_KILLS (default 10) kills and SKYBRAWL_KILL_SECONDS
# (default 40) seconds; prints one JSON line with the figures.
set -euo pipefail
exe="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
content="${SKYBRAWL_CONTENT:-${2:-$(dirname "$0")/../..}/content}"
python3 - "$exe" "$data" "${SKYBRAWL_KILLS:-10}" "${SKYBRAWL_KILL_SECONDS:-40}" "$content" <<'PY'
import glob, json, os, random, signal, sqlite3, subprocess, sys, time

exe, data, max_kills, max_seconds = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
db = os.path.join(data, "prefs.db")
rng = random.Random(7)
# The level position stops at the number of levels in order.
LEVELS = len(json.load(open(os.path.join(sys.argv[5], "data/level_loader.json")))["fields"]["_scenes"])

def read_keys():
    """The committed keys; None if the file is not whole. Opened for writing, as the game
    opens it: a kill in the middle of a commit leaves a journal that the next
    opener rolls back, and a read-only opener could not."""
    if not os.path.exists(db):
        return {}
    con = sqlite3.connect(db, timeout=5)
    try:
        if con.execute("pragma integrity_check").fetchone()[0] != "ok":
            return None
        return dict(con.execute("select key, value from prefs").fetchall())
    except sqlite3.DatabaseError as e:
        problems.append("sqlite: %s" % e)
        return None
    finally:
        con.close()

def tracked(keys):
    return {k: v for k, v in keys.items()
            if isinstance(v, int) and (k in ("current_level", "last_unlocked_level_index")
                                       or k.endswith("_unlocked_cards_amount_key"))}

errors = open(os.path.join(data, "stderr.log"), "w")
kills = finished = corrupt = regressed = torn = 0
problems = []
last = {}
start = time.monotonic()
# How long two levels take on this machine and build (a sanitizer build is
# several times slower): the kills then fall anywhere in the first two or
# three levels of each process, and every process continues where the last
# one was killed.
t0 = time.monotonic()
calibration = subprocess.run([exe, "--headless", "--bot", "--runs", "2", "--seed", "3", "--data-dir", data,
                              "--max-seconds", "150"], stdout=subprocess.DEVNULL, stderr=errors)
two_levels = time.monotonic() - t0
if calibration.returncode != 0:
    problems.append("an unkilled run of two levels exited %d" % calibration.returncode)
last = tracked(read_keys() or {})
mission_before = last.get("current_level", 1)
last_wallet = (read_keys() or {}).get("wallet")
while not problems and kills < max_kills and time.monotonic() - start < max_seconds:
    seed = rng.randrange(1, 1 << 30)
    # Each process plays from the menu through several levels and result screens.
    p = subprocess.Popen([exe, "--headless", "--bot", "--runs", "8", "--seed", str(seed), "--data-dir", data,
                          "--max-seconds", "150"], stdout=subprocess.DEVNULL, stderr=errors)
    delay = rng.uniform(0.05, 1.5 * two_levels)
    try:
        rc = p.wait(timeout=delay)
        finished += 1
        if rc != 0:
            problems.append("a run ended by itself with exit code %d (seed %d)" % (rc, seed))
            break
    except subprocess.TimeoutExpired:
        p.send_signal(signal.SIGKILL)
        p.wait()
        kills += 1
    keys = read_keys()
    if keys is None:
        corrupt += 1
        problems.append("after %d kills the file is not whole" % kills)
        break
    now = tracked(keys)
    for k, v in last.items():
        if now.get(k, v) < v:
            regressed += 1
            problems.append("%s went back from %d to %d" % (k, v, now.get(k)))
    # The wallet goes down only by a purchase, which saves its card with it.
    wallet = keys.get("wallet")
    if isinstance(wallet, int) and isinstance(last_wallet, int) and wallet < last_wallet:
        if not any(v > last.get(k, 0) for k, v in now.items() if k.endswith("_unlocked_cards_amount_key")):
            torn += 1
            problems.append("the wallet went from %d to %d with no card bought" % (last_wallet, wallet))
    if isinstance(wallet, int):
        last_wallet = wallet
    if "current_level" in now and "last_unlocked_level_index" in now:
        if now["last_unlocked_level_index"] != min(now["current_level"] - 1, LEVELS):
            torn += 1
            problems.append("mission %d with level position %d" % (now["current_level"], now["last_unlocked_level_index"]))
    last = {**last, **now}

aside = glob.glob(db + ".corrupt-*")
if aside:
    corrupt += len(aside)
    problems.append("the game found its own file damaged and kept it aside: %s" % aside)
print(json.dumps({"two_levels_seconds": round(two_levels, 2), "kills": kills, "finished_runs": finished, "corrupt_files": corrupt, "regressed_keys": regressed,
                  "torn_events": torn, "mission": last.get("current_level"), "wallet": last_wallet,
                  "seconds": round(time.monotonic() - start, 1)}))
for p in problems:
    print("kill test:", p, file=sys.stderr)
if problems:
    errors.close()
    sys.stderr.write("".join(open(os.path.join(data, "stderr.log")).readlines()[-20:]))
assert kills > 0 or problems, "the game was never killed"
assert problems or last.get("current_level", 1) > mission_before, "no level was finished between the kills"
sys.exit(1 if problems else 0)
PY
echo "kill test ok"
