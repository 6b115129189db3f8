#!/usr/bin/env python3
"""vexilo-record --metrics scraped by a real Prometheus server (Debian's
`prometheus`), started here on loopback ports with a one-second scrape and
its data in a temporary folder:
  metrics_e2e.py VEXILO_RECORD
A command that grows about 4 MiB a second is recorded at 100 ms; the series
Prometheus stored agree with the log's lines, the trend with `report` on the
same log; a stop request while Prometheus scrapes ends the recording, and the
series then go stale. Also: a port in use and a bad address, before any
command starts; GET only; a command does not inherit the web server's
ignored SIGPIPE. Exits 77 (skipped) when there is no prometheus binary."""
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

RECORD = sys.argv[1]
LIMIT = 120  # seconds: a bound only a fault reaches

GROWER = """
import os, time
kept = []
def mark(text):
    fd = os.open(os.environ["VEXILO_MARKS"], os.O_WRONLY | os.O_NONBLOCK)
    os.write(fd, text.encode() + b"\\n")
    os.close(fd)
try:
    while True:
        kept.append(b"x" * (400 << 10))
        if len(kept) % 10 == 1:
            mark("step %d" % len(kept))
        time.sleep(0.1)
except KeyboardInterrupt:
    pass
"""


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for(what, condition, limit=LIMIT):
    deadline = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            fail("no " + what + f" within {limit} s")
        time.sleep(0.2)


def get(url, data=None):
    try:
        with urllib.request.urlopen(urllib.request.Request(url, data=data), timeout=10) as answer:
            return answer.status, answer.read().decode()
    except urllib.error.HTTPError as error:
        return error.code, ""
    except OSError:
        return None, ""


def refusals(work):
    marker = os.path.join(work, "started")
    command = ["--", "sh", "-c", "touch " + marker]
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        cases = [(["--metrics", str(port)], 1, "the port is in use"),
                 (["--metrics", "999999"], 2, "not a port"),
                 (["--metrics", "127.0.0.1:9464,9465"], 2, "not a port"),
                 (["--metrics", "192.0.2.1:" + str(port)], 1, "not one of this machine's")]
        for args, status, said in cases:
            run = subprocess.run([RECORD, "-q", "-o", os.path.join(work, "refused.log")] + args + command,
                                 capture_output=True, text=True, timeout=LIMIT)
            if run.returncode != status or said not in run.stderr or run.stderr.count("\n") != 1:
                fail(f"{args}: status {run.returncode}, said {run.stderr!r}")
            if os.path.exists(marker):
                fail(f"{args}: the command was started")
    run = subprocess.run([RECORD, "-q", "-o", os.path.join(work, "sigpipe.log"), "--metrics", str(free_port()),
                          "--", "sh", "-c", "grep SigIgn /proc/self/status"], capture_output=True, text=True,
                         timeout=LIMIT)
    ignored = int(run.stdout.split()[1], 16)
    if run.returncode != 0 or ignored & (1 << (signal.SIGPIPE - 1)):
        fail(f"the command inherits SIGPIPE ignored: {run.stdout!r}")
    print("refused before the command: a port in use, bad addresses; SIGPIPE at its default in the command")


def query(api, expression):
    status, body = get(api + "/api/v1/query?" + urllib.parse.urlencode({"query": expression}))
    return json.loads(body)["data"]["result"] if status == 200 else []


def data_lines(log):
    with open(log, newline="") as text:
        lines = text.read().split("\r\n")[2:]
    return [[field for field in line.split("\t") if field] for line in lines if line and not line.startswith("#")]


def main():
    if not shutil.which("prometheus"):
        print("SKIPPED: no prometheus binary (Debian's prometheus package)")
        sys.exit(77)
    work = tempfile.mkdtemp()
    prometheus = recorder = None
    try:
        refusals(work)
        port, web = free_port(), free_port()
        log = os.path.join(work, "grow.log")
        started = time.monotonic()
        recorder = subprocess.Popen([RECORD, "-q", "-i", "100", "-o", log, "--metrics", str(port),
                                     "--label", "e2e", "--", "python3", "-c", GROWER])
        endpoint = f"http://127.0.0.1:{port}/metrics"
        def sampled():
            body = get(endpoint)[1]
            return "vexilo_memory_bytes{" in body and body
        body = wait_for("a sample at the endpoint", sampled)
        # No trend before its rule gives one (30 s at least): absent, not 0.
        if "vexilo_memory_trend" in body and time.monotonic() - started < 30:
            fail("trend series before there is a trend:\n" + body)
        if get(endpoint, data=b"x")[0] == 200:
            fail("the endpoint answers POST")
        with open(os.path.join(work, "prometheus.yml"), "w") as config:
            config.write("global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\nscrape_configs:\n"
                         f"  - job_name: vexilo\n    static_configs:\n      - targets: ['127.0.0.1:{port}']\n")
        prometheus = subprocess.Popen(
            ["prometheus", "--config.file=" + os.path.join(work, "prometheus.yml"),
             "--storage.tsdb.path=" + os.path.join(work, "data"), "--web.listen-address=127.0.0.1:" + str(web)],
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "prometheus.err"), "w"))
        api = f"http://127.0.0.1:{web}"
        wait_for("Prometheus ready", lambda: get(api + "/-/ready")[0] == 200)

        # The values of one scrape against the log line of the same number.
        def one_scrape():
            found = query(api, '{__name__=~"vexilo_samples_total|vexilo_memory_bytes",label="e2e"}')
            by_name = {series["metric"]["__name__"]: series for series in found}
            if len(by_name) != 2 or len({series["value"][0] for series in found}) != 1:
                return None
            return by_name
        scraped = wait_for("scrape", one_scrape)
        samples = int(float(scraped["vexilo_samples_total"]["value"][1]))
        memory = float(scraped["vexilo_memory_bytes"]["value"][1])
        labels = scraped["vexilo_memory_bytes"]["metric"]
        line = data_lines(log)[samples - 1]
        if memory != int(line[1]) * 1024:
            fail(f"sample {samples}: {memory} bytes scraped, {line[1]} KiB logged")
        if labels.get("name") != "python3" or labels.get("measure") != "rss" or "pid" not in labels:
            fail(f"labels {labels}")
        print(f"sample {samples}: {memory:.0f} bytes in Prometheus, {line[1]} KiB in the log; labels {labels}")

        def trend():
            found = query(api, 'vexilo_memory_trend_bytes_per_second{label="e2e"}')
            return found and float(found[0]["value"][1])
        rate = wait_for("trend", trend)
        wait_for("the trend to follow new samples", lambda: trend() not in ([], rate))
        def growth():
            found = query(api, 'vexilo_memory_growth_bytes_per_second{label="e2e"}')
            return found and float(found[0]["value"][1])
        wait_for("a growth verdict", growth)
        for name in ["vexilo_memory_trend_r_squared", "vexilo_memory_trend_span_seconds", "vexilo_memory_growing",
                     "vexilo_memory_growth_low_bytes_per_second", "vexilo_memory_growth_high_bytes_per_second",
                     "vexilo_memory_peak_bytes", "vexilo_cpu_load_ratio"]:
            if not query(api, name + '{label="e2e"}'):
                fail("no " + name)

        # Marks counted as they are logged.
        def marks():
            for line in get(endpoint)[1].splitlines():
                if line.startswith("vexilo_marks_total{"):
                    return float(line.split()[-1])
            return None
        counted = wait_for("a mark counted", marks)
        logged = sum(line.startswith("# vexilo-record mark\t") for line in open(log, newline=""))
        if not 1 <= counted <= logged:
            fail(f"{counted} marks counted at the endpoint, {logged} in the log")
        print(f"marks: {counted:.0f} counted, {logged} in the log a moment later")

        # A stop request while Prometheus scrapes ends the recording.
        last, grows = trend(), growth()
        recorder.send_signal(signal.SIGINT)
        recorder.wait(timeout=LIMIT)
        report = json.loads(subprocess.run([RECORD, "report", "--json", log], capture_output=True, text=True,
                                           check=True).stdout)
        reported = report["trend"]["kib_per_hour"] * 1024 / 3600
        print(f"trend: {last:.0f} B/s in Prometheus, {reported:.0f} B/s by report over {report['samples']} samples")
        if last <= 0 or abs(last - reported) > 0.15 * reported:
            fail("the trends disagree")
        verdict = report["verdict"]
        judged = verdict["kib_per_hour"] * 1024 / 3600
        print(f"growth: {grows:.0f} B/s in Prometheus, {judged:.0f} B/s by report ({verdict['growth']})")
        if verdict["growth"] != "growing" or abs(grows - judged) > 0.15 * judged:
            fail("the growth verdicts disagree")
        wait_for("stale series", lambda: not query(api, '{__name__=~"vexilo_.*",label="e2e"}'))
        print("PASS: the recorder's series in Prometheus, gone stale once it ended")
    finally:
        for process in [recorder, prometheus]:
            if process and process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(work, ignore_errors=True)


main()
