#!/usr/bin/env python3
"""What `vexilo-record report` costs on a long log, against another build of
it timed in the same run on the same file: the recorder of an earlier
commit, say, to see what judging the memory's growth adds.

Generates a log of LINES samples (default 10 000 000) with BUILD's
load_bench, then runs each recorder's `report` on it three times, turn by
turn, and prints the best of each and their ratio.

usage: bench/report_cost.py BUILD OTHER_RECORDER [LINES]
"""
import os
import subprocess
import sys
import tempfile
import time

ENV = dict(os.environ, LC_ALL="ru_RU.UTF-8", QT_QPA_PLATFORM="offscreen")


def seconds(argv):
    start = time.perf_counter()
    subprocess.run(argv, env=ENV, check=True, capture_output=True)
    return time.perf_counter() - start


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build, other = sys.argv[1], sys.argv[2]
    lines = int(sys.argv[3]) if len(sys.argv) > 3 else 10_000_000
    ours = f"{build}/recorder/vexilo-record"
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "long.log")
        subprocess.run([f"{build}/bench/load_bench", "generate", path, str(lines)], env=ENV, check=True)
        best = {ours: None, other: None}
        for _ in range(3):
            for recorder in best:  # turn by turn, so both see the same machine
                took = seconds([recorder, "report", path])
                best[recorder] = took if best[recorder] is None else min(best[recorder], took)
    print(f"{lines} lines: report {best[ours]:.3f} s; {other}: {best[other]:.3f} s;"
          f" {best[ours] / best[other]:.2f}x (goal: 1.5x at most)")


if __name__ == "__main__":
    main()
