#!/usr/bin/env python3
"""A long run at the 10 ms minimum interval with both pages used: paging
toggled, the charts zoomed, their axes reset and the page switched every
two seconds. Checks and prints: the program stays alive, its memory grows no
more than the points it holds, the mean period, and exactly one log line per
sample.

usage: bench/soak.py BUILD_DIR [SECONDS]   (default 3600; ./test.sh runs 20)
"""
import os
import subprocess
import sys
import tempfile
import time

BYTES_PER_SAMPLE = 64          # what the three series may hold per sample
SLACK_KIB = 16 * 1024          # allocator and caches


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 3600.0
    target = subprocess.Popen(["sleep", "100000"])
    failures = []
    try:
        with tempfile.TemporaryDirectory() as tmp:
            log = os.path.join(tmp, "soak.log")
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            run = subprocess.Popen([f"{build}/bench/run_harness", str(target.pid), log, "10", "-1", "exercise"],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   text=True, env=env)
            assert run.stdout.readline().strip() == "started"
            deadline = time.monotonic() + seconds
            while time.monotonic() < deadline:
                time.sleep(min(5.0, max(0.0, deadline - time.monotonic())))
                if run.poll() is not None:
                    failures.append(f"the program ended after {seconds - (deadline - time.monotonic()):.0f} s")
                    break
            if run.poll() is None:
                run.stdin.write("stop\n")
                run.stdin.flush()
            report = dict(line.strip().split("=", 1) for line in run.stdout if "=" in line)
            run.wait(timeout=60)
            with open(log, "rb") as f:
                lines = f.read().count(b"\r\n") - 2
    finally:
        target.kill()
    samples = int(report.get("samples", 0))
    period = float(report.get("mean_period_ms", "nan"))
    grown = int(report.get("rss_end_kib", 0)) - int(report.get("rss_idle_kib", 0))
    allowed = samples * BYTES_PER_SAMPLE // 1024 + SLACK_KIB
    print(f"soak {seconds:.0f} s at 10 ms: {samples} samples, {lines} log lines, mean period {period:.3f} ms,"
          f" memory +{grown / 1024:.1f} MiB (allowed {allowed / 1024:.1f} MiB)")
    if lines != samples:
        failures.append(f"{lines} log lines for {samples} samples")
    if grown > allowed:
        failures.append("memory grew beyond the points held")
    if not abs(period - 10.0) <= 0.1:  # 1%
        failures.append(f"mean period {period:.3f} ms")
    if samples < seconds * 100 * 0.9:
        failures.append("too few samples")
    for failure in failures:
        print("FAIL:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
