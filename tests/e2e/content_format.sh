#!/usr/bin/env bash
# The content formatter: a small file comes out in the hand-editing layout
# (vectors and plain objects on one line, every named object a block, numbers
# as written), formatting twice changes nothing, --check reports without
# writing; and the level files are kept in that layout.
set -euo pipefail
root="$2"
fmt="$root/tools/format_content.py"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cat >"$dir/a.json" <<'JSON'
{"type": "Scene", "objects": [{"name": "Hub", "components": [{"type": "GameEventsHolder"}]},
 {"prefab": "prefabs/puncher.json", "name": "Puncher 1", "transform": {"position": [-3, 0, 10.0], "rotation": [0, 180, 0]}},
 {"name": "Sky", "components": [{"type": "Camera", "fields": {"_background": [0.55, 0.78, 0.95, 1], "_note": "ç"}}]}]}
JSON
cp "$dir/a.json" "$dir/before.json"
set +e
python3 "$fmt" --check "$dir/a.json" >"$dir/check.txt"
rc=$?
set -e
[[ $rc -eq 1 ]] || { echo "--check on an unformatted file exited $rc" >&2; exit 1; }
grep -q "a.json: not formatted" "$dir/check.txt" || { echo "--check did not name the file" >&2; exit 1; }
cmp -s "$dir/a.json" "$dir/before.json" || { echo "--check changed the file" >&2; exit 1; }
python3 "$fmt" "$dir/a.json"
cat >"$dir/expected.json" <<'JSON'
{
  "type": "Scene",
  "objects": [
    {
      "name": "Hub",
      "components": [{"type": "GameEventsHolder"}]
    },
    {
      "prefab": "prefabs/puncher.json",
      "name": "Puncher 1",
      "transform": {"position": [-3, 0, 10.0], "rotation": [0, 180, 0]}
    },
    {
      "name": "Sky",
      "components": [
        {"type": "Camera", "fields": {"_background": [0.55, 0.78, 0.95, 1], "_note": "ç"}}
      ]
    }
  ]
}
JSON
diff -u "$dir/expected.json" "$dir/a.json" || { echo "unexpected layout" >&2; exit 1; }
python3 "$fmt" --check "$dir/a.json" || { echo "a formatted file fails --check" >&2; exit 1; }
echo '{"broken": [1, 2' >"$dir/bad.json"
if python3 "$fmt" "$dir/bad.json" 2>"$dir/err.txt"; then echo "a broken file was accepted" >&2; exit 1; fi
grep -q "bad.json" "$dir/err.txt" || { echo "the error does not name the file" >&2; exit 1; }

# Every content file is kept in that layout, generated ones too (the generators write it).
python3 "$fmt" --check "$root/content"
echo "content format ok"
