#!/usr/bin/env bash
# The executable's command line: help, bad flags, the content check and a
# headless run of the first level, with nobody playing, that prints one JSON
# summary line.
set -euo pipefail
exe="$1"
root="$2"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

help="$("$exe" --help)"
for flag in --max-seconds --no-msaa; do
  grep -q -- "$flag" <<<"$help" || fail "--help does not list $flag"
done
# --no-msaa takes no value: the word after it is the next flag's.
"$exe" --headless --no-msaa --level 1 --max-seconds 0.1 --data-dir "$data" >/dev/null || fail "--no-msaa was refused"
# The help names every ability the catalogue has, and each is taken in any letter case.
names=$(python3 -c "import json,sys; print(' '.join(a['_name'] for a in json.load(open(sys.argv[1]))['fields']['_abbilities']))" \
  "$root/content/data/abbilities.json")
for name in $names; do
  grep -q -- "$name" <<<"$help" || fail "--help does not name the ability $name"
done

for bad in "--bogus" "--level" "--level x" "--seed -1" "--max-seconds 0" "--frames 10" \
    "--window 1080" "--window 30x2400" "--window 1080x2400x3" "--safe-area 0,100,0" "--safe-area 0,-1,0,0" \
    "--safe-area 0,600,0,400" "--window 720x1280 --safe-area 400,0,400,0" "--ability Fist" "--no-msaa 4" "--msaa"; do
  set +e
  # shellcheck disable=SC2086
  msg="$("$exe" $bad 2>&1 >/dev/null)"
  rc=$?
  set -e
  [[ $rc -eq 2 ]] || fail "'$bad' exited $rc, expected 2"
  [[ -n "$msg" ]] || fail "'$bad' printed no message"
done

# An empty value (an unset variable in a script) is refused, not taken for the default.
for flag in --data-dir --ability --content-dir --level --screenshot; do
  set +e
  msg="$("$exe" --headless "$flag" "" --max-seconds 1 2>&1 >/dev/null)"
  rc=$?
  set -e
  [[ $rc -eq 2 ]] || fail "$flag '' exited $rc, expected 2"
  grep -q -- "$flag" <<<"$msg" || fail "$flag '': the message does not name the flag: $msg"
done

"$exe" --check-content >/dev/null || fail "--check-content reported a problem"

index=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['scenes'].index('scenes/level1.json'))" \
  "$root/content/build.json")
line="$("$exe" --headless --level "$index" --max-seconds 2 --data-dir "$data" --seed 7)"
python3 - "$line" "$index" <<'PY'
import json, sys
s = json.loads(sys.argv[1])
assert list(s) == ["level", "ability", "result", "seconds", "kills", "money", "health", "frames"], list(s)
assert s["level"] == int(sys.argv[2]), s
assert s["frames"] == 120, s
assert s["result"] == "timeout", s
assert s["health"] == 1.0, s
PY
[[ -f "$data/prefs.db" ]] || fail "no prefs.db in --data-dir"

# --reset-progress wipes only once the whole command line was accepted: a bad
# --ability beside it keeps the saved data.
python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute(\"insert or replace into prefs values ('wallet', 77)\"); c.commit()" "$data/prefs.db"
set +e
"$exe" --headless --reset-progress --ability Nope --data-dir "$data" >/dev/null 2>&1
rc=$?
set -e
[[ $rc -eq 2 ]] || fail "a bad --ability exited $rc, expected 2"
wallet=$(python3 -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute(\"select value from prefs where key='wallet'\").fetchone())" "$data/prefs.db")
[[ "$wallet" == "(77,)" ]] || fail "--reset-progress wiped the data of a refused command line ($wallet)"
# ... and so does a level whose scene is then refused.
broken="$(mktemp -d)"
cp -r "$root/content" "$broken/content"
printf '{"type": "Scene", "objects": [{"name": 1}]}\n' >"$broken/content/scenes/level1.json"
set +e
"$exe" --headless --reset-progress --level "$index" --content-dir "$broken/content" --data-dir "$data" >/dev/null 2>&1
rc=$?
set -e
rm -rf "$broken"
[[ $rc -eq 1 ]] || fail "a refused level scene exited $rc, expected 1"
wallet=$(python3 -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute(\"select value from prefs where key='wallet'\").fetchone())" "$data/prefs.db")
[[ "$wallet" == "(77,)" ]] || fail "--reset-progress wiped the data before its level was refused ($wallet)"
"$exe" --headless --reset-progress --level "$index" --max-seconds 0.1 --data-dir "$data" --seed 7 >/dev/null
wallet=$(python3 -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute(\"select value from prefs where key='wallet'\").fetchone())" "$data/prefs.db")
[[ "$wallet" != "(77,)" ]] || fail "--reset-progress kept the wallet"

# Ability names as a person types them.
for typed in lasers WINGS fistpunch; do
  line="$("$exe" --headless --level "$index" --max-seconds 0.1 --data-dir "$data" --ability "$typed")" ||
    fail "--ability $typed was refused"
  python3 - "$line" "$typed" <<'PY'
import json, sys
s = json.loads(sys.argv[1])
assert s["ability"].lower() == sys.argv[2].lower(), s
PY
done
echo "cli ok"
