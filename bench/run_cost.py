#!/usr/bin/env python3
"""What a monitoring run costs, measured from outside.

For intervals of 10 ms, 100 ms and 1 s, runs side by side on the same idle
target process: Vexilo's own window and run (run_harness), a floor (a tiny C
program that reads the same two files and appends the line), and a peer
(python3-memory-profiler's `mprof run --attach`). Each one's CPU time is read
from the kernel (/proc/PID/schedstat, nanoseconds on the CPU) over a window
that leaves start-up out, and given per 1000 samples. Vexilo's mean period
comes from its own chart keys. Last, the resident memory of Vexilo after
100 000 samples against its idle size.

With --display, Vexilo's window is on a real X server (Xvfb, Qt's xcb
platform) instead of offscreen, and the X server's own CPU time over the same
window is printed beside it: what a real display adds. It also prints what
the program's window costs while it shows and no run is going: the program
as a user starts it, left alone for 20 s.

usage: bench/run_cost.py BUILD_DIR [--quick] [--display]
"""
import os
import re
import subprocess
import sys
import tempfile
import time

WINDOWS = {10: 12.0, 100: 20.0, 1000: 40.0}  # interval ms -> measuring window s
MEMORY_SAMPLES = 100_000


def cpu_ns(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def status_kib(pid, key):
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith(key))


def count_lines(path):
    try:
        with open(path, "rb") as f:
            return sum(chunk.count(b"\n") for chunk in iter(lambda: f.read(1 << 20), b""))
    except FileNotFoundError:
        return 0


class Subject:
    def __init__(self, name, argv, log=None, interval_ms=None, stdin=None, env=None, stderr=subprocess.DEVNULL):
        self.name, self.log, self.interval_ms = name, log, interval_ms
        self.proc = subprocess.Popen(argv, stdin=stdin, stdout=subprocess.PIPE,
                                     stderr=stderr, text=True, env=env)

    def samples(self, elapsed):
        # mprof buffers its output: its count is what its interval allows,
        # which if anything flatters it (it sleeps a whole interval after each
        # reading).
        return count_lines(self.log) if self.log else elapsed * 1000.0 / self.interval_ms

    def mark(self, elapsed=0.0):
        return cpu_ns(self.proc.pid), self.samples(elapsed)


class XServer:
    """An Xvfb of its own, for the real-display mode."""

    def __init__(self):
        read, write = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten",
                                      "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.display = ":" + f.readline().strip()

    def env(self):
        return dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb")

    def stop(self):
        self.proc.kill()
        self.proc.wait()


def measure_interval(build, target, interval, window, tmp, xserver=None):
    ours_log, floor_log = os.path.join(tmp, f"ours{interval}.log"), os.path.join(tmp, f"floor{interval}.log")
    ours = Subject("vexilo", [f"{build}/bench/run_harness", str(target), ours_log, str(interval)],
                   log=ours_log, stdin=subprocess.PIPE, env=xserver.env() if xserver else None)
    assert ours.proc.stdout.readline().strip() == "started"
    floor = Subject("floor", [f"{build}/bench/sample_floor", str(target), floor_log, str(interval)], log=floor_log)
    recorder_log = os.path.join(tmp, f"recorder{interval}.log")
    recorder_path = f"{build}/recorder/vexilo-record"
    # An older build has no recorder: a sleeping stand-in keeps the table's shape.
    recorder_argv = ([recorder_path, "-i", str(interval), "-o", recorder_log, "-p", str(target)]
                     if os.path.exists(recorder_path) else ["sleep", "1000"])
    recorder = Subject("recorder", recorder_argv, log=recorder_log, stderr=subprocess.PIPE)
    peer = Subject("mprof", ["python3-mprof", "run", "--attach", "--interval", str(interval / 1000.0),
                             "--timeout", "100000", "-o", os.path.join(tmp, f"mprof{interval}.dat"), str(target)],
                   interval_ms=interval)
    subjects = [ours, recorder, floor, peer]
    time.sleep(2.0)  # past every start-up
    start = time.monotonic()
    before = [s.mark() for s in subjects]
    x_before = cpu_ns(xserver.proc.pid) if xserver else 0
    time.sleep(window)
    elapsed = time.monotonic() - start
    after = [s.mark(elapsed) for s in subjects]
    x_after = cpu_ns(xserver.proc.pid) if xserver else 0
    recorder_kib = status_kib(recorder.proc.pid, "VmRSS:")
    ours.proc.stdin.write("stop\n")
    ours.proc.stdin.flush()
    report = dict(line.strip().split("=", 1) for line in ours.proc.stdout if "=" in line)
    ours.proc.wait(timeout=30)
    recorder.proc.terminate()  # it ends on a whole line and prints its summary
    summary = recorder.proc.communicate(timeout=30)[1]
    for s in (floor, peer):
        s.proc.kill()
        s.proc.wait()
    per_1000 = {}
    for s, (c0, n0), (c1, n1) in zip(subjects, before, after):
        n = max(n1 - n0, 1)
        per_1000[s.name] = (c1 - c0) / 1e6 / n * 1000.0  # ms of CPU per 1000 samples
    per_1000["X server"] = (x_after - x_before) / 1e6 / max(after[0][1] - before[0][1], 1) * 1000.0
    frames = f"{report.get('whole_frames', '?')} in {report.get('samples', '?')} samples"
    found = re.search(r"mean period: ([0-9.]+) ms", summary)
    recorder_period = float(found.group(1)) if found else float("nan")
    return per_1000, float(report.get("mean_period_ms", "nan")), frames, recorder_period, recorder_kib


def measure_memory(build, target, tmp, samples):
    log = os.path.join(tmp, "memory.log")
    proc = subprocess.Popen([f"{build}/bench/run_harness", str(target), log, "0", str(samples)],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    report = dict(line.strip().split("=", 1) for line in proc.stdout if "=" in line)
    proc.wait()
    return int(report["samples"]), int(report["rss_idle_kib"]), int(report["rss_end_kib"])


def measure_idle(build, xserver, seconds=20.0):
    program = subprocess.Popen([f"{build}/app/vexilo"], env=xserver.env(), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        time.sleep(3.0)  # past its start-up
        ours, x_server = cpu_ns(program.pid), cpu_ns(xserver.proc.pid)
        time.sleep(seconds)
        return (cpu_ns(program.pid) - ours) / 1e6 / seconds, (cpu_ns(xserver.proc.pid) - x_server) / 1e6 / seconds
    finally:
        program.kill()
        program.wait()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    quick = "--quick" in sys.argv
    xserver = XServer() if "--display" in sys.argv else None
    windows = {k: v / 4 for k, v in WINDOWS.items()} if quick else WINDOWS
    target = subprocess.Popen(["sleep", "100000"])
    try:
        with tempfile.TemporaryDirectory() as tmp:
            if xserver:
                print(f"real display: Xvfb {xserver.display}, Qt's xcb platform")
            print(f"{'interval':>9} {'vexilo':>10} {'X server':>10} {'floor':>10} {'mprof':>10} {'vs floor':>9}"
                  f" {'vs mprof':>9} {'mean period':>12}")
            print(f"{'':>9} {'ms CPU per 1000 samples':^43}")
            recorder_rows = []
            for interval, window in windows.items():
                cost, period, frames, recorder_period, recorder_kib = measure_interval(
                    build, target.pid, interval, window, tmp, xserver)
                recorder_rows.append((interval, cost, recorder_period, recorder_kib))
                x_server = f"{cost['X server']:>10.1f}" if xserver else f"{'-':>10}"
                print(f"{interval:>7}ms {cost['vexilo']:>10.1f} {x_server} {cost['floor']:>10.1f}"
                      f" {cost['mprof']:>10.1f}"
                      f" {cost['vexilo'] / cost['floor']:>8.2f}x {cost['vexilo'] / cost['mprof']:>8.2f}x"
                      f" {period:>9.3f} ms ({(period / interval - 1) * 100:+.2f}%)  whole frames: {frames}")
            print("vexilo-record (the recorder alone), the same windows:")
            for interval, cost, recorder_period, recorder_kib in recorder_rows:
                print(f"{interval:>7}ms {cost['recorder']:>10.1f} ms CPU per 1000 samples,"
                      f" {cost['recorder'] / cost['floor']:.2f}x the floor, {cost['recorder'] / cost['mprof']:.2f}x mprof;"
                      f" mean period {recorder_period:.2f} ms ({(recorder_period / interval - 1) * 100:+.2f}%);"
                      f" resident {recorder_kib / 1024:.1f} MiB")
            if xserver:
                ours, x_server = measure_idle(build, xserver)
                print(f"idle window (no run), 20 s: vexilo {ours:.3f} ms CPU a second, X server {x_server:.3f}")
            samples, idle, end = measure_memory(build, target.pid, tmp, 10_000 if quick else MEMORY_SAMPLES)
            print(f"resident memory: idle {idle / 1024:.1f} MiB, after {samples} samples {end / 1024:.1f} MiB"
                  f" (+{(end - idle) / 1024:.1f} MiB)")
    finally:
        target.kill()
        if xserver:
            xserver.stop()


if __name__ == "__main__":
    main()
