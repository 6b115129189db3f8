#!/usr/bin/env python3
"""Writes the two logs the README shows: runs of a service an hour long, one
sample a minute, in ru_RU's time format. good.log warms up and stays;
new.log warms up the same way and then leaks 6 MiB an hour.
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


folder = sys.argv[1]
write(f"{folder}/good.log", 12, lambda m: warm(m) + 300 * math.sin(m))
write(f"{folder}/new.log", 13, lambda m: warm(m) + 6144 * max(0, m - 10) / 60 + 300 * math.sin(m))
