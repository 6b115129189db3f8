#!/usr/bin/env python3
"""Records the corpus in table.tsv, checks each recording has the shape its
program was made to have, then that `report --max-growth` judges it as
labelled.

  corpus.py BUILD [--logs DIR]       record into DIR (a new temporary one by default)
  corpus.py BUILD --judge DIR        only judge recordings made before
  corpus.py BUILD --recorder PATH    judge with another recorder (an older build)

The programs pace themselves by the clock, so their shape does not depend on
how busy the machine is; what is checked is read from the recorded samples.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
INTERVAL_MS = 200
GATE = "50MiB/h"
MIB = 1024


def read_table():
    rows = []
    for line in (HERE / "table.tsv").read_text().splitlines():
        if line.startswith("#") or not line.strip():
            continue
        name, leaking, rate, seconds, falls, command = line.split("\t")
        rows.append({"name": name, "leaking": leaking == "yes", "rate": float(rate),
                     "seconds": int(seconds), "falls": int(falls),
                     "command": command.replace("{s}", seconds).split()})
    return rows


def record(recorder, rows, logs):
    running = []
    for row in rows:
        log = logs / f"{row['name']}.log"
        log.unlink(missing_ok=True)
        out = open(logs / f"{row['name']}.out", "w")
        running.append((row, out, subprocess.Popen(
            [recorder, "-i", str(INTERVAL_MS), "-o", str(log), "--", *row["command"]],
            cwd=HERE, stdout=out, stderr=subprocess.STDOUT)))
    failed = []
    for row, out, process in running:
        if process.wait() != 0:
            failed.append(f"{row['name']}: the recording ended with {process.returncode}"
                          f" (see {out.name})")
        out.close()
    return failed


def samples(log):
    """(seconds from the first, KiB) of each sample; the log's times are whole
    seconds, so the time is counted by the interval."""
    kib = []
    for line in log.read_text().splitlines()[2:]:
        fields = line.split("\t")
        if len(fields) >= 4 and not line.startswith("#"):
            kib.append(int(fields[2]))
    return [(i * INTERVAL_MS / 1000, k) for i, k in enumerate(kib)]


def bottom(points, start, end):
    """The 5th percentile: where memory falls back to, a stray low reading aside."""
    values = sorted(k for t, k in points if start <= t < end)
    return values[len(values) // 20]


def shape_faults(row, points):
    """What the recording lacks of its program's shape, judged on its own
    terms: falls where memory is given back, the bottom's rise between the
    second and the last fifth for a leak, a still bottom at the end
    otherwise (within 2 MiB, or 3% of a runtime's larger heap)."""
    faults = []
    seconds = row["seconds"]
    if not points or points[-1][0] < 0.9 * seconds:
        return [f"only {points[-1][0] if points else 0:.0f} s recorded of {seconds}"]
    falls = sum(1 for (_, a), (_, b) in zip(points, points[1:]) if a - b >= 4 * MIB)
    if falls < row["falls"]:
        faults.append(f"{falls} falls of 4 MiB or more, fewer than {row['falls']}")
    fifth = seconds / 5
    if row["leaking"]:
        rose = bottom(points, 4 * fifth, seconds) - bottom(points, fifth, 2 * fifth)
        designed = row["rate"] * MIB * 3 * fifth / 3600
        if rose < designed / 2:
            faults.append(f"its bottom rose {rose / MIB:.1f} MiB, less than half of the"
                          f" designed {designed / MIB:.1f}")
    else:
        before = bottom(points, 3 * fifth, 4 * fifth)
        moved = bottom(points, 4 * fifth, seconds) - before
        if abs(moved) > max(2 * MIB, 0.03 * before):
            faults.append(f"its bottom moved {moved / MIB:.1f} MiB in the last two fifths")
    return faults


def gate(recorder, log):
    return subprocess.run([recorder, "report", str(log), "--max-growth", GATE],
                          capture_output=True, text=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--logs")
    parser.add_argument("--judge")
    parser.add_argument("--recorder")
    args = parser.parse_args()
    ours = str(Path(args.build).resolve() / "recorder" / "vexilo-record")
    judge = args.recorder or ours
    rows = read_table()
    logs = Path(args.judge or args.logs or tempfile.mkdtemp(prefix="vexilo-corpus-"))
    logs.mkdir(parents=True, exist_ok=True)
    failures = []
    if not args.judge:
        print(f"corpus: recording {len(rows)} programs into {logs}", flush=True)
        failures += record(ours, rows, logs)
    for row in rows:
        log = logs / f"{row['name']}.log"
        if not log.exists():
            failures.append(f"{row['name']}: no recording")
            continue
        faults = shape_faults(row, samples(log))
        failures += [f"{row['name']}: not the shape it was made to have: {f}" for f in faults]
        result = gate(judge, log)
        expected = 3 if row["leaking"] else 0
        verdict = next((l for l in result.stdout.splitlines() if "growth" in l or "trend" in l), "")
        print(f"{row['name']:20} {'leaking' if row['leaking'] else 'steady':8}"
              f" status {result.returncode} (wants {expected})  {verdict.strip()}")
        if result.returncode != expected:
            failures.append(f"{row['name']}: report --max-growth {GATE} gave {result.returncode},"
                            f" not {expected}\n{result.stdout}{result.stderr}")
    for failure in failures:
        print("corpus: FAILED", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
