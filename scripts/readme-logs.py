#!/usr/bin/env python3
"""Writes the logs the README shows, in ru_RU's time format: runs of a
service an hour long, one sample a minute, good.log warms up and stays,
new.log warms up the same way and then leaks 6 MiB an hour; and job.log, a
batch job of 20 minutes sampled every 5 seconds with the marks it sent.
    scripts/readme-logs.py FOLDER"""
import datetime
import math
import sys


def write(path, day, kib):
    start = datetime.datetime(2026, 12, day, 9, 0, 0)
    peak = 0
    with open(path, "w", newline="") as out:
        out.write("time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU\r\n---\r\n")
        for minute in range(61):
            value = int(kib(minute))
            peak = max(peak, value)
            when = start + datetime.timedelta(minutes=minute)
            out.write(when.strftime("%d.%m.%Y %H:%M:%S") + f"\t\t{value}\t\t{peak}\t\t{20 + minute % 7}\r\n")


def warm(minute):
    return 40000 + 12000 * (1 - math.exp(-minute / 3))


def write_job(path):
    start = datetime.datetime(2026, 12, 15, 9, 30, 0)

    def kib(second):  # loads 400 MiB over four minutes, then serves
        return 12288 + 409600 * min(max(second - 20, 0), 240) // 240 + 700 * (second // 5 % 3)

    marks = {20.25: "loading the index", 260.5: "serving"}
    with open(path, "w", newline="") as out:
        out.write("time\t\t\t\t\t\tcurr\t\t\tpeak\t\tSysCPU\r\n---\r\n")
        for second in range(0, 1201, 5):
            for at, text in list(marks.items()):
                if at < second:
                    when = start + datetime.timedelta(seconds=at)
                    stamp = when.strftime("%Y-%m-%d %H:%M:%S.") + f"{when.microsecond // 1000:03d}"
                    value = kib(int(at))
                    out.write(f"# vexilo-record mark\t{stamp}\t{value}\t{value}\t{text}\r\n")
                    del marks[at]
            when = start + datetime.timedelta(seconds=second)
            out.write(when.strftime("%d.%m.%Y %H:%M:%S") + f"\t\t{kib(second)}\t\t{kib(second)}\t\t30\r\n")


folder = sys.argv[1]
write(f"{folder}/good.log", 12, lambda m: warm(m) + 300 * math.sin(m))
write(f"{folder}/new.log", 13, lambda m: warm(m) + 6144 * max(0, m - 10) / 60 + 300 * math.sin(m))
write_job(f"{folder}/job.log")
