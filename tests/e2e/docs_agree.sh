#!/usr/bin/env bash
# The README, --help and the program agree: on the flags (the README's table,
# the help's list and the flags the parser knows), on the exit codes, and on
# the summary line's fields (the README's table, the help's list and a real
# line); and each exit code the docs give is the one the program exits with.
set -euo pipefail
exe="$1"
root="$2"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$exe" --help >"$data/help.txt"
set +e
"$exe" --headless --level 1 --max-seconds 1 --seed 1 --data-dir "$data/d" >"$data/nobody.txt"
echo "0 nobody played to the limit: $?" >"$data/codes.txt"
"$exe" --headless --content-dir "$data/none" >/dev/null 2>&1
echo "1 no content folder: $?" >>"$data/codes.txt"
"$exe" --level 1001 >/dev/null 2>&1
echo "2 a level past the build list: $?" >>"$data/codes.txt"
"$exe" --headless --bot --level 1 --max-seconds 1 --seed 1 --data-dir "$data/d" >/dev/null 2>&1
echo "3 the autopilot stopped at the limit: $?" >>"$data/codes.txt"
"$exe" --headless --bot --level 1 --seed 1 --data-dir "$data/d" --record "$data/run.sbreplay" >/dev/null 2>&1
head -c $(( $(stat -c %s "$data/run.sbreplay") - 40 )) "$data/run.sbreplay" >"$data/cut.sbreplay"
"$exe" --replay "$data/cut.sbreplay" >/dev/null 2>&1
echo "4 a replay cut after its header: $?" >>"$data/codes.txt"
set -e
python3 - "$root/README.md" "$data/help.txt" "$data/nobody.txt" "$data/codes.txt" \
  "$root/app/options.cpp" "$root/app/screen_flags.cpp" <<'PY'
import json, re, sys
readme, help_text, line, codes = (open(p).read() for p in sys.argv[1:5])
sources = "".join(open(p).read() for p in sys.argv[5:])
problems = []

def section(text, title):
    m = re.search(r"^#+ " + re.escape(title) + r"\n(.*?)(?=^#+ |\Z)", text, re.S | re.M)
    assert m, f"README has no section '{title}'"
    return m.group(1)

def rows(table_text):
    return [l for l in table_text.splitlines() if l.startswith("| `") or re.match(r"\| \d+ \|", l)]

# Flags: every row of the table is one flag, each named once.
table_rows = rows(section(readme, "Flags"))
readme_flags = []
for r in table_rows:
    cells = r.split(" | ")
    if r.count("|") != 3:
        problems.append(f"README flags row is not one flag and its meaning: {r[:80]}")
    readme_flags += re.findall(r"`(--[a-z-]+)", cells[0])
help_flags = re.findall(r"^  (--[a-z-]+)", help_text, re.M)
parser_flags = set(re.findall(r'a [!=]= "(--[a-z-]+)"', sources))
for name, flags in [("README", readme_flags), ("--help", help_flags)]:
    if len(flags) != len(set(flags)):
        problems.append(f"{name} names a flag twice: {sorted(f for f in flags if flags.count(f) > 1)}")
    if set(flags) != parser_flags:
        problems.append(f"{name} and the program differ on the flags: only in {name}: "
                        f"{sorted(set(flags) - parser_flags)}, only in the program: {sorted(parser_flags - set(flags))}")

# Exit codes: the same codes in both, and the program exits with each as said.
readme_codes = {int(c) for c in re.findall(r"^\| (\d+) \|", section(readme, "Exit codes"), re.M)}
m = re.search(r"Exit codes:(.*?)\n\n", help_text, re.S)
help_codes = {int(c) for c in re.findall(r"(?:^|[:;])\s*(\d+) ", m.group(1))} if m else set()
if readme_codes != help_codes:
    problems.append(f"README's exit codes {sorted(readme_codes)} are not --help's {sorted(help_codes)}")
for c in codes.splitlines():
    want, what, got = re.match(r"(\d+) (.*): (\d+)", c).groups()
    if want != got:
        problems.append(f"{what}: exit code {got}, the docs say {want}")
if {int(c.split()[0]) for c in codes.splitlines()} != readme_codes:
    problems.append("an exit code the docs give is not tried here")

# The summary line: README's table, the help's list and a real line.
fields = re.findall(r"^\| `([a-z]+)` \|", section(readme, "The summary line"), re.M)
real = list(json.loads(line.splitlines()[-1]))
if fields != real:
    problems.append(f"README's summary fields {fields} are not a real line's {real}")
m = re.search(r"prints one JSON line: (.*?)\n\n", help_text, re.S)
listed = " ".join(m.group(1).split()) if m else ""
for f in real:
    if not re.search(r"\b" + f + r"\b", listed):
        problems.append(f"--help does not name the summary field '{f}'")

if problems:
    print("\n".join("FAIL: " + p for p in problems), file=sys.stderr)
    sys.exit(1)
print(f"docs agree: {len(parser_flags)} flags, exit codes {sorted(readme_codes)}, summary fields {real}")
PY
