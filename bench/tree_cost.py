#!/usr/bin/env python3
"""What recording a whole process tree costs, measured from outside.

At 100 ms, on the same tree, each alone and in turns: vexilo-record on the tree's root
alone (as without --children), on the whole tree with rss and with pss, the
C floor (sample_floor: one process's status and /proc/stat, a line
appended), and mprof --include-children (python3-memory-profiler). Trees of
10 and of 100 processes from the tests' tree helper, each process holding
4 MiB of its own and sharing 4 MiB with the rest. Then the tree of 10 again
while 1000 unrelated sleeping processes exist: finding the tree must not
cost more because the machine has more processes.

Each one's CPU time comes from the kernel (/proc/PID/schedstat) over a
window that leaves start-up out, and is given per 1000 samples.

usage: bench/tree_cost.py BUILD_DIR [--quick]
"""
import os
import subprocess
import sys
import tempfile
import time

INTERVAL_MS = 100


def cpu_ns(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def count_lines(path):
    if path is None:
        return 0
    try:
        with open(path, "rb") as f:
            return f.read().count(b"\n")
    except FileNotFoundError:
        return 0


class Tree:
    """The helper's tree: a parent, k children, and a grandchild gone to the
    background (outside the parent's tree)."""

    def __init__(self, build, tmp, processes):
        self.ready = os.path.join(tmp, f"ready{processes}")
        self.proc = subprocess.Popen([f"{build}/tests/vexilo-treehog", "4", "4", str(processes - 1), self.ready,
                                      "stay"])
        while not os.path.exists(self.ready):
            time.sleep(0.05)
        with open(self.ready) as f:
            self.parent, self.grandchild = (int(word) for word in f.read().split())

    def stop(self):
        os.kill(self.grandchild, 9)
        self.proc.kill()
        self.proc.wait()
        os.remove(self.ready)


def measure(subjects, window):
    """subjects: name -> (argv, log or None); ms of CPU per 1000 samples."""
    procs = {name: subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
             for name, (argv, _) in subjects.items()}
    try:
        time.sleep(2.0)  # past every start-up
        start = time.monotonic()
        before = {name: (cpu_ns(p.pid), count_lines(subjects[name][1])) for name, p in procs.items()}
        time.sleep(window)
        elapsed = time.monotonic() - start
        cost = {}
        for name, p in procs.items():
            log = subjects[name][1]
            samples = (count_lines(log) - before[name][1]) if log else elapsed * 1000 / INTERVAL_MS
            cost[name] = (cpu_ns(p.pid) - before[name][0]) / 1e6 / max(samples, 1) * 1000
        return cost
    finally:
        for p in procs.values():
            p.kill()
            p.wait()


def subjects_for(build, tmp, root, tag, peers=True):
    record = f"{build}/recorder/vexilo-record"
    interval = str(INTERVAL_MS)

    def recorder(name, *options):
        log = os.path.join(tmp, f"{tag}-{name}.log")
        return [record, "-q", "-i", interval, "-o", log, *options, "-p", str(root)], log

    subjects = {
        "one process": recorder("one"),
        "tree rss": recorder("rss", "--children"),
        "tree pss": recorder("pss", "--children", "--memory", "pss"),
    }
    if peers:
        floor_log = os.path.join(tmp, f"{tag}-floor.log")
        subjects["floor"] = ([f"{build}/bench/sample_floor", str(root), floor_log, interval], floor_log)
        subjects["mprof -C"] = (["python3-mprof", "run", "--attach", "--include-children", "--interval",
                                 str(INTERVAL_MS / 1000), "--timeout", "100000", "-o",
                                 os.path.join(tmp, f"{tag}-mprof.dat"), str(root)], None)
    return subjects


def print_row(label, cost):
    print(f"{label:<28}" + "".join(f"{cost.get(name, float('nan')):>13.1f}" for name in COLUMNS))


COLUMNS = ["one process", "tree rss", "tree pss", "floor", "mprof -C"]


def measure_each(subjects, window, rounds):
    """Each subject alone, in turns, so that none pays for another's cache
    misses; the median of the rounds."""
    costs = {name: [] for name in subjects}
    for _ in range(rounds):
        for name, subject in subjects.items():
            costs[name].append(measure({name: subject}, window)[name])
    return {name: sorted(values)[len(values) // 2] for name, values in costs.items()}


def on_tree(build, tmp, processes, window, rounds, peers=True, sleepers=0):
    crowd = [subprocess.Popen(["sleep", "100000"]) for _ in range(sleepers)]
    tree = Tree(build, tmp, processes)
    try:
        return measure_each(subjects_for(build, tmp, tree.parent, f"t{processes}-{sleepers}", peers), window, rounds)
    finally:
        tree.stop()
        for s in crowd:
            s.kill()
        for s in crowd:
            s.wait()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    quick = "--quick" in sys.argv
    window, rounds = (5.0, 1) if quick else (10.0, 3)
    with tempfile.TemporaryDirectory() as tmp:
        print(f"ms of CPU per 1000 samples at {INTERVAL_MS} ms; each alone for {window:.0f} s, the median of"
              f" {rounds}")
        print(f"{'':<28}" + "".join(f"{name:>13}" for name in COLUMNS))
        ten = on_tree(build, tmp, 10, window, rounds)
        print_row("tree of 10", ten)
        crowded = on_tree(build, tmp, 10, window, rounds, peers=False, sleepers=1000)
        print_row("  with 1000 sleepers", crowded)
        hundred = on_tree(build, tmp, 100, window, rounds)
        print_row("tree of 100", hundred)
        print(f"tree of 10, rss: {ten['tree rss'] / ten['one process']:.2f}x one process (goal: at most 3x),"
              f" {ten['tree rss'] / ten['floor']:.2f}x the floor, {ten['tree rss'] / ten['mprof -C']:.2f}x mprof -C")
        print(f"1000 unrelated sleepers change the tree of 10's rss cost by "
              f"{(crowded['tree rss'] / ten['tree rss'] - 1) * 100:+.1f}% (goal: within 10%), and one"
              f" process's, which looks at no other, by {(crowded['one process'] / ten['one process'] - 1) * 100:+.1f}%")
        print(f"tree of 100: rss {hundred['tree rss'] / hundred['mprof -C']:.2f}x mprof -C,"
              f" pss {hundred['tree pss'] / hundred['tree rss']:.2f}x rss")


if __name__ == "__main__":
    main()
