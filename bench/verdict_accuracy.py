#!/usr/bin/env python3
"""How well `report --max-growth` tells leaks on the leak corpus, against
another recorder judging the same recordings: the confusion matrix of each
(labelled leaking or not, against the gate's answer), and what judging
costs, the best of three `report` runs over all the recordings, turn by turn;
then one verdict's own cost on a full envelope (BUILD's bench_verdict).

usage: bench/verdict_accuracy.py BUILD OTHER_RECORDER [RECORDINGS]
RECORDINGS: a folder of corpus logs (default tests/data/verdicts)
"""
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "verdicts"))
import corpus  # noqa: E402

ANSWERS = {3: "fails", 0: "passes", 4: "can't tell"}


def judge(recorder, rows, logs):
    return {row["name"]: corpus.gate(recorder, logs / f"{row['name']}.log").returncode for row in rows}


def matrix(rows, statuses):
    lines = [f"{'':10}" + "".join(f"{a:>12}" for a in ANSWERS.values())]
    for leaking, label in ((True, "leaking"), (False, "steady")):
        counts = [sum(1 for r in rows if r["leaking"] == leaking and statuses[r["name"]] == s)
                  for s in ANSWERS]
        lines.append(f"{label:10}" + "".join(f"{c:>12}" for c in counts))
    return "\n".join(lines)


def cost(recorder, rows, logs):
    start = time.perf_counter()
    judge(recorder, rows, logs)
    return time.perf_counter() - start


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    ours = str(Path(sys.argv[1]).resolve() / "recorder" / "vexilo-record")
    other = sys.argv[2]
    logs = Path(sys.argv[3]) if len(sys.argv) > 3 else ROOT / "tests" / "data" / "verdicts"
    rows = corpus.read_table()
    best = {ours: float("inf"), other: float("inf")}
    for _ in range(3):
        for recorder in best:
            best[recorder] = min(best[recorder], cost(recorder, rows, logs))
    lines = sum(len(corpus.samples(logs / f"{r['name']}.log")) for r in rows)
    for title, recorder in (("this build", ours), ("other", other)):
        statuses = judge(recorder, rows, logs)
        wrong = [r["name"] for r in rows if statuses[r["name"]] != (3 if r["leaking"] else 0)]
        print(f"{title}: {recorder}\n{matrix(rows, statuses)}")
        print(f"wrong: {', '.join(wrong) or 'none'}")
        print(f"report over {len(rows)} recordings ({lines} samples): {best[recorder] * 1000:.0f} ms\n")
    bench = Path(sys.argv[1]) / "bench" / "bench_verdict"
    if bench.exists():
        subprocess.run([str(bench), "--benchmark_repetitions=3",
                        "--benchmark_report_aggregates_only=true"], check=True)


if __name__ == "__main__":
    main()
