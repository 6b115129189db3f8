#!/usr/bin/env python3
"""Whether a screenshot shows more of the memory curve than an earlier one:
  curve.py BEFORE.png AFTER.png
counts the pixels of the current-memory colour in each, prints both, and
exits 0 when AFTER has clearly more."""
import subprocess
import sys

CURVE = "rgb(68,102,163)"  # the current-memory series' colour


def count(path):
    out = subprocess.run(["convert", path, "-fill", "black", "+opaque", CURVE, "-fill", "white",
                          "-opaque", CURVE, "-format", "%[fx:mean*w*h]", "info:"],
                         capture_output=True, text=True, check=True).stdout
    return float(out)


before, after = count(sys.argv[1]), count(sys.argv[2])
print(f"curve pixels: before {before:.0f}, after {after:.0f}")
sys.exit(0 if after > before + 50 else 1)
