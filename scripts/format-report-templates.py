#!/usr/bin/env python3
"""Writes report templates (JSON) one component per line, so that a diff shows what changed.

Objects that hold bands, groups or lists of objects (the report, a band, a group, a sub-report,
"add") are spread one key per line; every other object or list (a component, a font, the page,
an entry of "set") stays on one line. Key order and numbers are kept as written.

    scripts/format-report-templates.py FILE...          rewrites the files
    scripts/format-report-templates.py --check FILE...  lists the files not in this layout
"""

import json
import sys

INDENT = " "


def spread(value):
    """True when the value is laid out over several lines."""
    if isinstance(value, dict):
        return any(spread(v) or (isinstance(v, list) and any(isinstance(i, dict) for i in v))
                   for v in value.values())
    if isinstance(value, list):
        return any(isinstance(i, dict) for i in value)
    return False


def inline(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def write(value, depth, root=False):
    pad = INDENT * depth
    inner = INDENT * (depth + 1)
    if isinstance(value, dict) and (root or spread(value)):
        items = [f"{inner}{inline(k)}: {write(v, depth + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}" if items else "{}"
    if isinstance(value, list) and spread(value):
        items = [inner + write(v, depth + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return inline(value)


def formatted(text):
    return write(json.loads(text), 0, root=True) + "\n"


def main(args):
    check = bool(args) and args[0] == "--check"
    files = args[1:] if check else args
    if not files:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    status = 0
    for name in files:
        with open(name, encoding="utf-8") as f:
            text = f.read()
        out = formatted(text)
        if out == text:
            continue
        if check:
            print(name)
            status = 1
        else:
            with open(name, "w", encoding="utf-8") as f:
                f.write(out)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
