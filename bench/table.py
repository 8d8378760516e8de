#!/usr/bin/env python3
"""Prints the rows the benchmarks appended to one table file: figure, ours, baseline, ratio, goal, met."""
import os
import sys


def main(path: str) -> int:
    rows = []
    try:
        with open(path, encoding="utf-8") as table:
            for line in table:
                parts = line.rstrip("\n").split("\t")
                if len(parts) == 5:
                    rows.append(parts)
    except FileNotFoundError:
        pass
    if not rows:
        print("no figures were reported", file=sys.stderr)
        return 1
    width = max(len(r[0]) for r in rows)
    print(f"\nAll figures ({os.cpu_count()} cores on this machine; each baseline measured in the same run)\n")
    print(f"{'figure':<{width}}  {'ours':>12}  {'baseline':>12}  {'ratio':>7}  {'goal':>7}")
    missed = 0
    for name, ours, baseline, unit, goal in rows:
        ours_v, base_v, goal_v = float(ours), float(baseline), float(goal)
        ratio = ours_v / base_v if base_v > 0 else float("inf")
        met = ratio <= goal_v
        missed += 0 if met else 1
        print(f"{name:<{width}}  {ours_v:>9.2f} {unit:<2}  {base_v:>9.2f} {unit:<2}  {ratio:>6.2f}x  "
              f"<={goal_v:>4.2f}x  {'✔' if met else '✘'}")
    print(f"\n{len(rows) - missed} of {len(rows)} goals met.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
