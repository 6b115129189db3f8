"""A pytest plugin that marks each test's start and end in the Vexilo
recording the run is under, so `vexilo-record report --by-mark` tells which
test grew memory:

    PYTHONPATH=contrib/pytest vexilo-record -o run.log -- pytest -p vexilo_marks
"""
import os


def mark(text):
    """Sends a mark to the recording this runs under; never waits, never fails."""
    path = os.environ.get("VEXILO_MARKS")
    if not path:
        return
    # One line, in one write a pipe takes whole (4096 bytes), never mixed with another sender's.
    line = " ".join(text.split()).encode()[:4095] + b"\n"
    try:
        fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
    except OSError:  # no recording listens
        return
    try:
        os.write(fd, line)
    except OSError:  # the recording is behind, or has ended: dropped
        pass
    finally:
        os.close(fd)


def pytest_runtest_logstart(nodeid, location):
    mark(nodeid)


def pytest_runtest_logfinish(nodeid, location):
    mark("after " + nodeid)
