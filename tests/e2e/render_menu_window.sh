#!/usr/bin/env bash
# The main menu in a real window under Xvfb, driven through SDL's pointer by
# xdotool as a person would: a drag on the card strip centres the next card
# (its buy button shows), a tap on the haptics switch changes its picture and
# saves "False", a tap on PLAY leaves the menu for the first level. Each step
# is checked on a grab of the window.
# Usage: render_menu_window.sh <skybrawl executable> <source dir>
set -euo pipefail
skybrawl="$1"
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup --with-display installs it)" >&2; exit 1; }
done
out="$(mktemp -d)"
# A display of its own, whatever else runs Xvfb on this machine.
Xvfb -displayfd 3 -screen 0 540x960x24 -nolisten tcp 3>"$out/display" >/dev/null 2>&1 &
xvfb=$!
game=""
cleanup() {
  [[ -n "$game" ]] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
  # MENU_SHOTS=dir keeps the grabs to look at.
  [[ -n "${MENU_SHOTS:-}" ]] && mkdir -p "$MENU_SHOTS" && cp "$out"/*.ppm "$out/game.log" "$MENU_SHOTS"/ 2>/dev/null
  rm -rf "$out"
}
trap cleanup EXIT
for _ in $(seq 100); do [[ -s "$out/display" ]] && break; sleep 0.1; done
[[ -s "$out/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$out/display")"

"$skybrawl" --data-dir "$out/data" --seed 3 >"$out/game.log" 2>&1 &
game=$!
win=""
for _ in $(seq 300); do
  win="$(xdotool search --onlyvisible --name Skybrawl 2>/dev/null | head -n1 || true)"
  [[ -n "$win" ]] && break
  sleep 0.1
done
[[ -n "$win" ]] || { cat "$out/game.log"; echo "no game window appeared" >&2; exit 1; }

shot() { import -window "$win" -depth 8 "ppm:$out/$1.ppm"; }
move() { xdotool mousemove --window "$win" "$1" "$2"; }
tap() { move "$1" "$2"; xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; }
drag() {  # x1 y1 x2 y2, over about half a second
  move "$1" "$2"; xdotool mousedown 1; sleep 0.1
  for i in $(seq 1 10); do move $(( $1 + ($3 - $1) * i / 10 )) $(( $2 + ($4 - $2) * i / 10 )); sleep 0.05; done
  sleep 0.1; xdotool mouseup 1
}

# Window points (top-left origin) of the menu's 1080 x 1920 layout at half scale.
sleep 2.5; shot menu
drag 370 640 250 640; sleep 1; shot swiped
tap 487 52; sleep 0.5; shot toggled
tap 270 838; sleep 2.5; shot level

python3 - "$out" <<'PY'
import sys
d = sys.argv[1]
def load(name):
    with open("%s/%s.ppm" % (d, name), "rb") as f:
        data = f.read()
    parts, i = [], 0
    while len(parts) < 4:  # P6, width, height, maxval, with comments skipped
        while data[i:i + 1].isspace(): i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] != b"\n": i += 1
            continue
        j = i
        while not data[j:j + 1].isspace(): j += 1
        parts.append(data[i:j]); i = j
    w, h = int(parts[1]), int(parts[2])
    return w, h, data[i + 1:]
def px(img, x, y):
    w, h, p = img
    o = (y * w + x) * 3
    return p[o], p[o + 1], p[o + 2]
def region(img, x0, y0, x1, y1):
    return [px(img, x, y) for y in range(y0, y1) for x in range(x0, x1)]
menu, swiped, toggled, level = (load(n) for n in ("menu", "swiped", "toggled", "level"))
button = (300, 735)  # the centred card's buy button
r, g, b = px(menu, *button); assert g > 140 and b < 150, ("the picked lasers card shows its green upgrade button, no blue buy button", (r, g, b))
r, g, b = px(swiped, *button); assert b > 180 and r < 120 and g > 100, ("the swiped-to card shows its blue buy button", (r, g, b))
icon = (460, 25, 515, 80)
changed = sum(1 for a, c in zip(region(swiped, *icon), region(toggled, *icon)) if sum(abs(u - v) for u, v in zip(a, c)) > 90)
assert changed > 40, ("the haptics picture changed", changed)
r, g, b = px(toggled, 270, 838); assert g > 150 and r < 120, ("PLAY is green on the menu", (r, g, b))
r, g, b = px(level, 270, 838); assert not (g > 150 and r < 120 and b < 120), ("PLAY is gone: the level runs", (r, g, b))
print("menu window: swipe, haptics and PLAY all changed the screen")
PY
state="$(python3 -c 'import sqlite3,sys; print(dict(sqlite3.connect(sys.argv[1]).execute("select key, value from prefs")).get("vibration_state"))' "$out/data/prefs.db")"
[[ "$state" == "False" ]] || { echo "vibration_state is '$state' after the tap, expected False" >&2; exit 1; }
echo "menu window e2e: ok"
