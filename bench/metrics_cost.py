#!/usr/bin/env python3
"""What --metrics costs the recorder, measured from outside.

Three vexilo-record processes record the same sleeping process at 100 ms,
side by side: one plain, one with --metrics scraped every second (as a
Prometheus with a 1 s scrape interval would), one with --metrics scraped
every 100 ms. Each one's CPU time is read from the kernel (the schedstat of
every thread: the web server's threads count too) over a window that leaves
start-up out, and given per 1000 samples. The mean sampling periods are the
recorders' own (their summaries, over monotonic time).

Goals: with a scrape every second, at most 1.2 times the plain recorder's
CPU; with a scrape every 100 ms, a mean period within 0.1% of 100 ms.

usage: bench/metrics_cost.py BUILD_DIR [SECONDS]   (default 100: 1000 samples)
"""
import glob
import os
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

INTERVAL_MS = 100


def cpu_ns(pid):
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total


def count_lines(path):
    with open(path, "rb") as f:
        return f.read().count(b"\n")


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Scraper(threading.Thread):
    def __init__(self, port, every):
        super().__init__(daemon=True)
        self.url, self.every, self.done, self.scrapes = f"http://127.0.0.1:{port}/metrics", every, False, 0

    def run(self):
        due = time.monotonic()
        while not self.done:
            try:
                with urllib.request.urlopen(self.url, timeout=5) as answer:
                    answer.read()
                self.scrapes += 1
            except OSError:
                pass  # not listening yet
            due += self.every
            time.sleep(max(0.0, due - time.monotonic()))


def main():
    build, window = sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 100.0
    record = f"{build}/recorder/vexilo-record"
    target = subprocess.Popen(["sleep", "100000"])
    tmp = tempfile.mkdtemp()
    runs, scrapers = {}, []
    for name, every in [("plain", None), ("scraped every 1 s", 1.0), ("scraped every 100 ms", 0.1)]:
        log = os.path.join(tmp, f"{len(runs)}.log")
        argv = [record, "-i", str(INTERVAL_MS), "-o", log, "-p", str(target.pid)]
        if every:
            port = free_port()
            argv += ["--metrics", str(port)]
            scrapers.append(Scraper(port, every))
        runs[name] = (subprocess.Popen(argv, stderr=subprocess.PIPE, text=True), log)
    for scraper in scrapers:
        scraper.start()
    time.sleep(3.0)  # past every start-up
    before = {name: (cpu_ns(p.pid), count_lines(log)) for name, (p, log) in runs.items()}
    time.sleep(window)
    after = {name: (cpu_ns(p.pid), count_lines(log)) for name, (p, log) in runs.items()}
    for scraper in scrapers:
        scraper.done = True
    cost, period = {}, {}
    for name, (process, _) in runs.items():
        process.terminate()  # it ends on a whole line and prints its summary
        summary = process.communicate(timeout=30)[1]
        found = re.search(r"mean period: ([0-9.]+) ms", summary)
        period[name] = float(found.group(1)) if found else float("nan")
        (c0, n0), (c1, n1) = before[name], after[name]
        cost[name] = (c1 - c0) / 1e6 / max(n1 - n0, 1) * 1000.0
    target.kill()
    print(f"vexilo-record at {INTERVAL_MS} ms, {window:.0f} s side by side; CPU per 1000 samples and mean period")
    for name in runs:
        print(f"  {name:22} {cost[name]:8.1f} ms   {period[name]:.2f} ms")
    ratio = cost["scraped every 1 s"] / cost["plain"]
    drift = (period["scraped every 100 ms"] / INTERVAL_MS - 1) * 100
    print(f"--metrics scraped every 1 s: {ratio:.2f}x the plain recorder's CPU (goal at most 1.2x); "
          f"{scrapers[0].scrapes} scrapes")
    print(f"--metrics scraped every 100 ms: mean period {drift:+.3f}% from {INTERVAL_MS} ms (goal within 0.1%); "
          f"{scrapers[1].scrapes} scrapes")


main()
