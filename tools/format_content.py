#!/usr/bin/env python3
"""Writes content JSON files in the layout a designer reads and edits by hand.

    tools/format_content.py FILE_OR_DIR...          rewrite the files in place
    tools/format_content.py --check FILE_OR_DIR...  list the files that are not laid out so (exit 1)

A directory stands for every .json file under it. The layout:

- two spaces of indentation, keys in the order the file has them;
- a value goes on one line when it fits in the line width and nests at most three deep:
  vectors and colours ([0, 1.5, 6]), references ({"ref": "Hero"}), a transform
  ({"position": [0, 0, 10], "rotation": [0, 180, 0]}), a component with a few short fields
  ({"type": "BoxCollider", "fields": {"_size": [1, 1, 1]}}), an event binding;
- anything bigger, and every named object of a scene or prefab however small, is a
  block of its own, one key or one element a line, so every object starts a block that
  names it;
- a long list of plain values that does not fit wraps over several lines.

Numbers are written exactly as the file has them (1.0 stays 1.0), strings keep their
non-ASCII characters, and a formatted file ends with one newline. Formatting a file
twice gives the same file.
"""

import argparse
import json
import os
import sys

WIDTH = 100
INDENT = "  "


class Number(str):
    """A number kept as it is written in the file."""


def load(text):
    return json.loads(text, object_pairs_hook=lambda pairs: dict(pairs), parse_float=Number, parse_int=Number,
                      parse_constant=Number)


def scalar(value):
    if isinstance(value, Number):
        return str(value)
    return json.dumps(value, ensure_ascii=False)


def is_container(value):
    return isinstance(value, (dict, list))


def depth(value):
    """0 for a plain value, 1 for a container of plain values, and so on."""
    if isinstance(value, dict):
        return 1 + max((depth(v) for v in value.values()), default=0)
    if isinstance(value, list):
        return 1 + max((depth(v) for v in value), default=0)
    return 0


def one_line(value):
    if isinstance(value, dict):
        return "{" + ", ".join(json.dumps(k, ensure_ascii=False) + ": " + one_line(v) for k, v in value.items()) + "}"
    if isinstance(value, list):
        return "[" + ", ".join(one_line(v) for v in value) + "]"
    return scalar(value)


def write(value, indent, prefix_len):
    """The text of value, starting after prefix_len characters on a line indented by indent."""
    line = one_line(value)
    if not is_container(value) or not value:
        return line
    named = isinstance(value, dict) and "name" in value  # an object of a scene or prefab
    if not named and depth(value) <= 3 and len(indent) + prefix_len + len(line) <= WIDTH:
        return line
    inner = indent + INDENT
    if isinstance(value, list):
        if all(not is_container(v) for v in value):
            # A long list of plain values: fill lines rather than one value a line.
            rows, row = [], ""
            for v in value:
                item = scalar(v)
                if row and len(inner) + len(row) + len(item) + 2 > WIDTH:
                    rows.append(row + ",")
                    row = item
                else:
                    row = item if not row else row + ", " + item
            rows.append(row)
            return "[\n" + "\n".join(inner + r for r in rows) + "\n" + indent + "]"
        items = [inner + write(v, inner, 0) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + indent + "]"
    items = []
    for k, v in value.items():
        key = json.dumps(k, ensure_ascii=False) + ": "
        items.append(inner + key + write(v, inner, len(key)))
    return "{\n" + ",\n".join(items) + "\n" + indent + "}"


def format_text(text):
    return write(load(text), "", 0) + "\n"


def json_files(paths):
    for path in paths:
        if os.path.isdir(path):
            for root, dirs, files in os.walk(path):
                dirs.sort()
                for name in sorted(files):
                    if name.endswith(".json"):
                        yield os.path.join(root, name)
        else:
            yield path


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="change nothing; list the files that need formatting")
    parser.add_argument("paths", nargs="+", metavar="FILE_OR_DIR")
    args = parser.parse_args(argv)
    unformatted, failed = [], False
    for path in json_files(args.paths):
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
            formatted = format_text(text)
        except (OSError, ValueError) as e:
            print(f"{path}: {e}", file=sys.stderr)
            failed = True
            continue
        if formatted == text:
            continue
        unformatted.append(path)
        if not args.check:
            with open(path, "w", encoding="utf-8") as f:
                f.write(formatted)
    if args.check:
        for path in unformatted:
            print(f"{path}: not formatted (run tools/format_content.py {path})")
    return 1 if failed or (args.check and unformatted) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
