#!/usr/bin/env python3
"""Records a test suite of which one test keeps 50 MiB, its tests marked by
the plugin or listener in contrib/, and checks that report --by-mark names
that test as the one that grew.

    which_test_grows.py RECORDER pytest SUITE_FILE PLUGIN_FOLDER
    which_test_grows.py RECORDER gtest TEST_BINARY

Exits 77 (skipped) where /usr/bin/pytest is missing."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77


def main():
    recorder, kind = sys.argv[1], sys.argv[2]
    env = dict(os.environ)
    if kind == "pytest":
        if not os.path.exists("/usr/bin/pytest"):
            print("skipped: /usr/bin/pytest is missing (Debian's python3-pytest)")
            return SKIPPED
        env["PYTHONPATH"] = sys.argv[4]
        env["PYTHONDONTWRITEBYTECODE"] = "1"
        command = ["/usr/bin/pytest", "-p", "vexilo_marks", "-q", "-p", "no:cacheprovider", "test_phases.py"]
        grew = "test_phases.py::test_keeps_50_mib"
    else:
        command = [sys.argv[3]]
        grew = "Phases.Keeps50MiB"
    with tempfile.TemporaryDirectory() as folder:
        log = os.path.join(folder, "suite.log")
        env["VEXILO_TEST_LOG"] = log
        if kind == "pytest":  # run where it leaves nothing behind
            shutil.copy(sys.argv[3], os.path.join(folder, "test_phases.py"))
        run = subprocess.run([recorder, "-i", "50", "-o", log, "--", *command], cwd=folder, env=env,
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            return 1
        report = subprocess.run([recorder, "report", "--by-mark", "--json", log], capture_output=True,
                                text=True, check=True)
        figures = json.loads(report.stdout)
        marks = [phase["mark"] for phase in figures["phases"]]
        print("phases:", marks)
        print("grew most:", figures["grew_most"])
        if figures["grew_most"] != grew:
            print(f"expected {grew} to have grown most")
            return 1
        phase = next(p for p in figures["phases"] if p["mark"] == grew)
        grown = phase["end_kib"] - phase["start_kib"]
        print(f"it grew {grown} KiB, from {phase['start_kib']} KiB to {phase['end_kib']} KiB")
        if grown < 48 << 10:
            print("expected about 50 MiB")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
