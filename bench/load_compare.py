#!/usr/bin/env python3
"""Loading a day-long log, against peers run in the same script on the same
file: `wc -l` (the floor: reading the file at all) and pandas.read_csv with
its dates parsed (python3-pandas from Debian). Prints seconds (best of
three), the ratios, and the memory the load adds per line; also the same read
and parse with no chart points kept, so the points' own cost shows, and the
time of `vexilo-record report` on the same log, and of `vexilo-record plot`
beside it (goal: within 1.5x of report, an SVG of a few hundred KiB at most).

usage: bench/load_compare.py BUILD_DIR [LINES ...]   (default 1000000 3000000)
"""
import os
import subprocess
import sys
import tempfile
import time

LOCALE = "ru_RU.UTF-8"  # the log's times are written and read in this locale
ENV = dict(os.environ, LC_ALL=LOCALE, QT_QPA_PLATFORM="offscreen")

PANDAS = """
import sys, pandas as pd
frame = pd.read_csv(sys.argv[1], sep="\\t", header=None, skiprows=2, usecols=[0, 2, 4, 6],
                    names=["time", "curr", "peak", "load"], lineterminator="\\n")
frame["time"] = pd.to_datetime(frame["time"], format="%d.%m.%Y %H:%M:%S")
print(len(frame))
"""


def best_of(runs, argv):
    best = None
    output = ""
    for _ in range(runs):
        start = time.perf_counter()
        output = subprocess.run(argv, env=ENV, check=True, capture_output=True, text=True).stdout
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best, output


def best_load(bench, mode, path):
    """Best of three of the seconds the program prints, with that run's report."""
    best, report = None, {}
    for _ in range(3):
        out = subprocess.run([bench, mode, path], env=ENV, check=True, capture_output=True, text=True).stdout
        fields = dict(line.split("=", 1) for line in out.split() if "=" in line)
        seconds = float(fields["seconds"].replace(",", "."))
        if best is None or seconds < best:
            best, report = seconds, fields
    return best, report


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    sizes = [int(a) for a in sys.argv[2:]] or [1_000_000, 3_000_000]
    bench = f"{build}/bench/load_bench"
    with tempfile.TemporaryDirectory() as tmp:
        for lines in sizes:
            path = os.path.join(tmp, f"{lines}.log")
            subprocess.run([bench, "generate", path, str(lines)], env=ENV, check=True)
            size_mb = os.path.getsize(path) / 1e6
            wc, _ = best_of(3, ["wc", "-l", path])
            # Our figure is the load's own time, printed by the program, so
            # the start of the Qt application is not counted.
            ours, report = best_load(bench, "load", path)
            # The same read and parse with no chart points kept: what the
            # points themselves cost is the difference.
            parse_only, _ = best_load(bench, "parse", path)
            # pandas: the time of its read and date parse alone, likewise.
            timed = ("import time; t0 = time.perf_counter()\n" + PANDAS +
                     "print(time.perf_counter() - t0, file=sys.stderr)\n")
            pandas = None
            for _ in range(3):
                done = subprocess.run(["/usr/bin/python3", "-c", timed, path], env=ENV, check=True,
                                      capture_output=True, text=True)
                seconds = float(done.stderr.strip().splitlines()[-1])
                pandas = seconds if pandas is None else min(pandas, seconds)
            print(f"{lines} lines ({size_mb:.0f} MB): vexilo {ours:.3f} s (parse {report['parse_seconds']} s),"
                  f" wc -l {wc:.3f} s, pandas {pandas:.3f} s")
            print(f"  parse alone, no chart points kept: {parse_only:.3f} s, {parse_only / wc:.1f}x wc -l")
            recorder = f"{build}/recorder/vexilo-record"
            if os.path.exists(recorder):
                report_seconds, _ = best_of(3, [recorder, "report", path])
                print(f"  vexilo-record report (the memory trend of the whole log): {report_seconds:.3f} s")
                svg = os.path.join(tmp, "plot.svg")
                plot_seconds, _ = best_of(3, [recorder, "plot", path, "-o", svg])
                print(f"  vexilo-record plot: {plot_seconds:.3f} s, {plot_seconds / report_seconds:.2f}x report"
                      f" (goal: 1.5x at most), SVG {os.path.getsize(svg) / 1024:.0f} KiB")
            print(f"  vs wc -l: {ours / wc:.1f}x the floor; vs pandas: {pandas / ours:.1f}x faster;"
                  f" memory added at peak {report['peak_added_bytes_per_line']} bytes/line,"
                  f" held after {report['held_bytes_per_line']} bytes/line")


if __name__ == "__main__":
    main()
