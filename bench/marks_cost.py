#!/usr/bin/env python3
"""What taking marks costs the recorder, measured from outside.

Side by side at 10 ms, for SECONDS (default 60): an earlier recorder (OTHER,
built from a commit before marks) and this one, each on the same sleeping
process with -p, so no channel is open, and each recording a sleeping
command, for which this one opens a channel that stays silent; and this one recording a
command that floods its channel with marks as fast as it can, far beyond
the 1000 a second the recorder logs. Each one's CPU time comes from the
kernel (the schedstat of every thread) over a window that leaves start-up
out, per 1000 samples; the mean periods are the recorders' own (their
summaries, on monotonic time).

Goals: no marks, the same cost as before (within the noise of runs side by
side); under the flood, a mean period within 1% of 10 ms.

usage: bench/marks_cost.py BUILD_DIR OTHER_RECORDER [SECONDS]
"""
import glob
import os
import re
import subprocess
import sys
import tempfile
import time

INTERVAL_MS = 10

FLOOD = """
import os, sys
path, sent = os.environ["VEXILO_MARKS"], 0
while True:
    try:
        fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
        try:
            sent += os.write(fd, b"mark %d\\n" % sent) > 0
        except BlockingIOError:
            pass
        os.close(fd)
    except OSError:
        break
"""


def cpu_ns(pid):
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def count_samples(path):
    with open(path, "rb") as f:
        return sum(1 for line in f if line[:1].isdigit())


def main():
    build, other = sys.argv[1], sys.argv[2]
    window = float(sys.argv[3]) if len(sys.argv) > 3 else 60.0
    record = f"{build}/recorder/vexilo-record"
    target = subprocess.Popen(["sleep", "100000"])
    tmp = tempfile.mkdtemp()
    setups = {
        "before marks, -p": [other, "-p", str(target.pid)],
        "now, -p": [record, "-p", str(target.pid)],
        "before marks, a command": [other, "--", "sleep", "100000"],
        "now, a silent command": [record, "--", "sleep", "100000"],
        "now, a flood of marks": [record, "--", "python3", "-c", FLOOD],
    }
    runs = {}
    for name, argv in setups.items():
        log = os.path.join(tmp, f"{len(runs)}.log")
        command = argv[:1] + ["-i", str(INTERVAL_MS), "-o", log] + argv[1:]
        runs[name] = (subprocess.Popen(command, stderr=subprocess.PIPE, text=True), log)
    time.sleep(3.0)  # past every start-up
    before = {name: (cpu_ns(p.pid), count_samples(log)) for name, (p, log) in runs.items()}
    time.sleep(window)
    after = {name: (cpu_ns(p.pid), count_samples(log)) for name, (p, log) in runs.items()}
    cost, period, marks = {}, {}, {}
    for name, (process, _) in runs.items():
        process.terminate()  # it ends on a whole line and prints its summary
        summary = process.communicate(timeout=30)[1]
        found = re.search(r"mean period: ([0-9.]+) ms", summary)
        period[name] = float(found.group(1)) if found else float("nan")
        found = re.search(r"marks: .*", summary)
        marks[name] = found.group(0) if found else ""
        (c0, n0), (c1, n1) = before[name], after[name]
        cost[name] = (c1 - c0) / 1e6 / max(n1 - n0, 1) * 1000.0
    target.kill()
    print(f"vexilo-record at {INTERVAL_MS} ms, {window:.0f} s side by side; CPU per 1000 samples, mean period")
    for name in runs:
        print(f"  {name:24} {cost[name]:8.1f} ms   {period[name]:.3f} ms   {marks[name]}")
    print(f"no marks: {cost['now, -p'] / cost['before marks, -p']:.2f}x the earlier recorder's CPU with -p, "
          f"{cost['now, a silent command'] / cost['before marks, a command']:.2f}x with a command and its "
          "silent channel")
    drift = (period["now, a flood of marks"] / INTERVAL_MS - 1) * 100
    print(f"a flood of marks: mean period {drift:+.3f}% from {INTERVAL_MS} ms (goal within 1%)")


main()
