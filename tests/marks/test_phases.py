# A suite of which one test keeps 50 MiB: which one, the recording's marks tell.
import os
import time

kept = []


def wait_for_line(holds):
    """Until the recording's log holds a line that holds() accepts."""
    log = os.environ.get("VEXILO_TEST_LOG")
    while log and not any(holds(line) for line in open(log, encoding="utf-8", errors="replace")):
        time.sleep(0.01)


def test_small():
    assert sum(range(1000)) == 499500


def test_keeps_50_mib():
    # The recorder reads the memory as it takes a mark, a moment after it was
    # sent: the test waits for that, so none of its growth falls before it.
    wait_for_line(lambda line: line.rstrip().endswith("\ttest_phases.py::test_keeps_50_mib"))
    kept.append(b"x" * (50 << 20))  # every page written, so resident
    assert len(kept[0]) == 50 << 20


def test_other():
    # The same for the mark of its end, which a suite that ends at once would
    # otherwise have freed its memory before; and a sample, so report has
    # figures besides the marks.
    wait_for_line(lambda line: line.rstrip().endswith("\tafter test_phases.py::test_keeps_50_mib"))
    wait_for_line(lambda line: line[:1].isdigit())
    assert "".join(reversed("abc")) == "cba"
