#!/usr/bin/env bash
# Replays: a recorded run plays again exactly from its file, the data folder
# keeps the last runs, a replay saves nothing, and bad replay files are
# refused (or played up to their damage) with a message.
# Usage: replays.sh <skybrawl executable> <source dir>
set -euo pipefail
exe="$1"
root="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
line() { grep '^{"level"' || true; }

# A bot run from the menu through two levels, and a level run with input fed
# at a slow display's pace: each replay prints the same lines.
orig="$("$exe" --headless --bot --runs 2 --seed 9 --data-dir "$tmp/d1" --reset-progress --record "$tmp/a.sbreplay" 2>/dev/null | line)"
[[ $(wc -l <<<"$orig") -eq 2 ]] || fail "the recorded session did not play two runs: $orig"
again="$("$exe" --headless --replay "$tmp/a.sbreplay" 2>/dev/null | line)"
[[ "$again" == "$orig" ]] || fail "the replay printed other lines:
$again
the session printed:
$orig"
# Only the second run: the first is played unseen.
second="$("$exe" --headless --replay "$tmp/a.sbreplay" --replay-run 2 2>/dev/null | line)"
[[ "$second" == "$(tail -1 <<<"$orig")" ]] || fail "--replay-run 2 printed '$second'"

orig="$("$exe" --headless --bot --level 4 --ability Fireball --seed 2 --render-fps 20 --data-dir "$tmp/d2" \
  --record "$tmp/b.sbreplay" 2>/dev/null | line)"
again="$("$exe" --headless --replay "$tmp/b.sbreplay" 2>/dev/null | line)"
[[ -n "$orig" && "$again" == "$orig" ]] || fail "the --render-fps run replayed as '$again', not '$orig'"
size=$(stat -c %s "$tmp/b.sbreplay")
(( size < 20000 )) || fail "a level's replay takes $size bytes"

# The data folder keeps every session's file until the newer ones hold ten runs.
kept="$tmp/d1/replays"
[[ $(ls "$kept" | wc -l) -eq 1 ]] || fail "the session left $(ls "$kept" | wc -l) files in $kept"
cmp -s "$kept"/*.sbreplay "$tmp/a.sbreplay" || fail "the kept replay differs from the --record file"
for i in $(seq 11); do
  "$exe" --headless --level 1 --max-seconds 0.2 --seed "$i" --data-dir "$tmp/d1" >/dev/null 2>&1
done
[[ $(ls "$kept" | wc -l) -eq 10 ]] || fail "after 11 more one-run sessions $kept holds $(ls "$kept" | wc -l) files"
newest="$(ls "$kept" | tail -1)"
"$exe" --headless --replay "$kept/$newest" 2>/dev/null | grep -q '"result":"timeout"' || fail "the newest kept replay does not play"

# A replay saves nothing: the saves it was recorded over stay as they are,
# and no data folder is made for it.
before="$(sha256sum "$tmp/d1/prefs.db")"
XDG_DATA_HOME="$tmp/xdg" HOME="$tmp/home" "$exe" --headless --replay "$tmp/a.sbreplay" >/dev/null 2>&1
[[ "$(sha256sum "$tmp/d1/prefs.db")" == "$before" ]] || fail "a replay changed the saves"
[[ ! -e "$tmp/xdg" && ! -e "$tmp/home" ]] || fail "a replay made a data folder"

# Refused: a file from other content, a newer format, no replay at all, a
# cut header, flags that would shape a new session.
cp -r "$root/content" "$tmp/content"
echo " " >>"$tmp/content/data/wallet.json"
refused() {
  local what="$1" expect="$2"; shift 2
  set +e
  msg="$("$exe" --headless "$@" 2>&1 >/dev/null)"
  rc=$?
  set -e
  [[ $rc -eq 2 ]] || fail "$what: exited $rc, expected 2 ($msg)"
  grep -q -- "$expect" <<<"$msg" || fail "$what: the message does not say '$expect': $msg"
}
refused "other content" "recorded with other content" --replay "$tmp/b.sbreplay" --content-dir "$tmp/content"
python3 - "$tmp/b.sbreplay" "$tmp/newer.sbreplay" <<'EOF'
import sys
b = bytearray(open(sys.argv[1], 'rb').read()); b[8] = 2; open(sys.argv[2], 'wb').write(b)
EOF
refused "a newer format" "newer game" --replay "$tmp/newer.sbreplay"
refused "not a replay" "not a replay file" --replay "$root/content/build.json"
refused "no such file" "cannot be read" --replay "$tmp/none.sbreplay"
head -c 30 "$tmp/b.sbreplay" >"$tmp/cut.sbreplay"
refused "a cut header" "header" --replay "$tmp/cut.sbreplay"
refused "--replay with --level" "cannot go with it" --replay "$tmp/b.sbreplay" --level 2
refused "--replay-run alone" "goes with --replay" --replay-run 2
refused "--record where nothing can be written" "cannot be written" --level 1 --record "$tmp/no/such/dir/x"

# Damaged in the middle: played up to the damage, saying so, exit 4.
python3 - "$tmp/b.sbreplay" "$tmp/damaged.sbreplay" <<'EOF'
import sys
b = bytearray(open(sys.argv[1], 'rb').read()); b[len(b) * 2 // 3] ^= 0x40; open(sys.argv[2], 'wb').write(b)
EOF
set +e
msg="$("$exe" --headless --replay "$tmp/damaged.sbreplay" 2>&1 >/dev/null)"
rc=$?
set -e
[[ $rc -eq 4 ]] || fail "a damaged replay exited $rc, expected 4 ($msg)"
grep -q "damaged" <<<"$msg" || fail "a damaged replay did not say so: $msg"
echo "replays: ok (a level's replay: $size bytes)"
