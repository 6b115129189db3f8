#!/usr/bin/env python3
"""Out-of-memory kills told for real, without endangering the machine: each
case runs in a memory cgroup made for it under a unique name, limited to
64 MiB and removed even when the case fails, the recorder outside it.

  killed by the out-of-memory killer            -> told, in the log, the summary and report
  kill -9, while another process of its cgroup
  is killed by the out-of-memory killer         -> not told
  kill -9 alone                                 -> not told
  a user without the right to the kernel log    -> said once that kills cannot be told

Uses cgroup v2's memory.max where the memory controller is on v2, else v1's
memory.limit_in_bytes. Exits 77 (skipped) where no memory controller can be
used (not root, none mounted).

    oom_kills.py RECORDER"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
LIMIT = 64 << 20
HOG = "b = []\nwhile True:\n    b.append(b'x' * (1 << 20))\n"  # until the kernel kills it


class Cgroup:
    """A memory cgroup of its own, its limit set, its processes killed and it
    removed on the way out."""

    def __init__(self, name):
        v2 = "/sys/fs/cgroup/cgroup.controllers"
        if os.path.exists(v2) and "memory" in open(v2).read().split():
            self.path, files = "/sys/fs/cgroup/" + name, {"memory.max": LIMIT, "memory.swap.max": 0}
        elif os.path.isdir("/sys/fs/cgroup/memory"):
            self.path = "/sys/fs/cgroup/memory/" + name
            files = {"memory.limit_in_bytes": LIMIT, "memory.memsw.limit_in_bytes": LIMIT, "memory.swappiness": 0}
        else:
            raise OSError("no memory controller")
        os.mkdir(self.path)
        for file, value in files.items():
            if os.path.exists(os.path.join(self.path, file)):  # memsw: only with swap accounting
                with open(os.path.join(self.path, file), "w") as out:
                    out.write(str(value))

    def enter(self):
        """A shell command that moves the shell running it into the cgroup."""
        return f"echo $$ > {self.path}/cgroup.procs"

    def __enter__(self):
        return self

    def __exit__(self, *failure):
        for _ in range(100):
            try:
                for pid in open(os.path.join(self.path, "cgroup.procs")).read().split():
                    os.kill(int(pid), signal.SIGKILL)
                os.rmdir(self.path)
                return
            except (ProcessLookupError, OSError):
                time.sleep(0.05)  # a process killed, not yet gone
        print("could not remove " + self.path)


def wait_for(condition, what, limit=60):
    deadline = time.monotonic() + limit
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("no " + what + f" within {limit} s")
        time.sleep(0.02)


def oom_lines(log):
    return [line for line in open(log, newline="").read().split("\r\n") if line.startswith("# vexilo-record oom-kill\t")]


def killed_by_the_oom_killer(recorder, cgroup, work):
    log = os.path.join(work, "oom.log")
    # A sample first, so report has one to read besides the kill.
    sampled = f"while ! grep -q '^[0-9]' {log}; do sleep 0.01; done"
    run = subprocess.run([recorder, "-i", "20", "-o", log, "--", "sh", "-c",
                          f"{cgroup.enter()} && {sampled} && exec python3 -c \"{HOG}\""],
                         capture_output=True, text=True)
    assert run.returncode == 137, f"status {run.returncode}: {run.stderr}"
    lines = oom_lines(log)
    assert len(lines) == 1 and lines[0].endswith("\tpython3"), lines
    assert "killed by the out-of-memory killer: process " in run.stderr, run.stderr
    report = subprocess.run([recorder, "report", log], capture_output=True, text=True).stdout
    assert "killed by the out-of-memory killer: process" in report, report
    return lines[0]


def killed_beside_an_oom_kill(recorder, cgroup, work):
    """The watched process lives in the cgroup while another of it is killed
    by the out-of-memory killer; then it is killed with kill -9."""
    log = os.path.join(work, "beside.log")
    watched = subprocess.Popen(["sh", "-c", f"{cgroup.enter()} && exec sleep 600"])
    wait_for(lambda: str(watched.pid) in open(cgroup.path + "/cgroup.procs").read().split(), "watched in its cgroup")
    recorder_run = subprocess.Popen([recorder, "-i", "20", "-o", log, "-p", str(watched.pid)],
                                    stderr=subprocess.PIPE, text=True)
    wait_for(lambda: os.path.exists(log) and any(line[:1].isdigit() for line in open(log)), "a sample")
    hog = subprocess.run(["sh", "-c", f"{cgroup.enter()} && exec python3 -c \"{HOG}\""])
    assert hog.returncode == -signal.SIGKILL or hog.returncode == 137, hog.returncode
    watched.kill()
    watched.wait()
    err = recorder_run.communicate(timeout=60)[1]
    assert oom_lines(log) == [], oom_lines(log)
    assert "killed by the out-of-memory killer" not in err, err
    return f"{hog.returncode} for the other process, none told for the watched one"


def killed_alone(recorder, cgroup, work):
    log = os.path.join(work, "alone.log")
    run = subprocess.run([recorder, "-i", "20", "-o", log, "--", "sh", "-c",
                          f"{cgroup.enter()} && while ! grep -q '^[0-9]' {log}; do sleep 0.01; done; kill -9 $$"],
                         capture_output=True, text=True)
    assert run.returncode == 137, f"status {run.returncode}: {run.stderr}"
    assert oom_lines(log) == [], oom_lines(log)
    assert "killed by the out-of-memory killer" not in run.stderr, run.stderr
    return "status 137, none told"


def without_the_right(recorder, cgroup, work):
    """A user who may not read the kernel log (kernel.dmesg_restrict) is told
    once that kills cannot be told, and the recording goes on as before."""
    if open("/proc/sys/kernel/dmesg_restrict").read().strip() != "1" or not shutil.which("setpriv"):
        return "skipped: any user reads the kernel log here, or no setpriv"
    os.chmod(work, 0o777)
    log = os.path.join(work, "nobody.log")
    run = subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", recorder, "-i", "20",
                          "-d", "0.3", "-o", log, "--", "sleep", "10"], capture_output=True, text=True)
    assert run.returncode == 143, f"status {run.returncode}: {run.stderr}"  # -d: sleep asked to stop
    said = run.stderr.count("out-of-memory kills: cannot be told: the kernel log cannot be read")
    assert said == 1, run.stderr
    assert any(line[:1].isdigit() for line in open(log)), "no sample"
    return "said once, samples logged"


def main():
    recorder = sys.argv[1]
    if os.geteuid() != 0:
        print("skipped: memory cgroups are made by root")
        return SKIPPED
    failed = False
    for number, case in enumerate([killed_by_the_oom_killer, killed_beside_an_oom_kill, killed_alone, without_the_right]):
        name = f"vexilo-oom-{os.getpid()}-{number}"
        try:
            cgroup = Cgroup(name)
        except OSError as error:
            print(f"skipped: no memory cgroup can be made here ({error})")
            return SKIPPED
        with cgroup, tempfile.TemporaryDirectory() as work:
            try:
                print(f"{case.__name__}: ok: {case(recorder, cgroup, work)}")
            except AssertionError as error:
                print(f"{case.__name__}: FAILED: {error}")
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
