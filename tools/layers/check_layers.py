#!/usr/bin/env python3
"""Fails when a source file of the application includes a header from a layer above its own.

The layers, from the ground up: core, models, platform, services, dialogs, flows, pages and widgets (one
layer), main (the composition root). A file may include its own layer and the layers below. An exception
is a line "<file> -> <included header>  # reason" in exceptions.txt beside this script; an exception that
no longer occurs is reported too, so the list only shrinks.
"""
import re
import sys
from pathlib import Path

LAYERS = ["core", "models", "platform", "services", "dialogs", "flows", ("pages", "widgets"), "main"]
RANK = {}
for rank, layer in enumerate(LAYERS):
    for name in (layer if isinstance(layer, tuple) else (layer,)):
        RANK[name] = rank

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(path: str):
    first = path.split("/", 1)[0]
    return first if first in RANK else None


def main() -> int:
    here = Path(__file__).resolve().parent
    source = Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent.parent / "src" / "app"
    allowed = {}
    for number, line in enumerate((here / "exceptions.txt").read_text(encoding="utf-8").splitlines(), 1):
        text = line.strip()
        if not text or text.startswith("#"):
            continue
        rule, _, reason = text.partition("#")
        parts = [p.strip() for p in rule.split("->")]
        if len(parts) != 2 or not reason.strip():
            print(f"exceptions.txt:{number}: expected '<file> -> <header>  # reason': {text}")
            return 2
        allowed[(parts[0], parts[1])] = reason.strip()

    found = set()
    problems = []
    for file in sorted(source.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        relative = file.relative_to(source).as_posix()
        own = layer_of(relative)
        if own is None:
            continue
        for included in INCLUDE.findall(file.read_text(encoding="utf-8", errors="replace")):
            target = layer_of(included)
            if target is None or RANK[target] <= RANK[own]:
                continue
            found.add((relative, included))
            if (relative, included) not in allowed:
                problems.append(f"{relative} ({own}) includes {included} ({target}), a layer above it")
    for rule in sorted(set(allowed) - found):
        problems.append(f"exceptions.txt lists {rule[0]} -> {rule[1]}, which no longer occurs: remove it")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} layer problem(s); the order is {' < '.join(map(str, LAYERS))}")
        return 1
    print(f"layers hold: {len(found)} listed exception(s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
