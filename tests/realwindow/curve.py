#!/usr/bin/env python3
"""Whether a screenshot shows more of the memory curve than an earlier one:
  curve.py BEFORE.png AFTER.png
counts the pixels in each where blue exceeds red by more than 15%: the
current-memory series' colour, rgb(68,102,163), and its antialiased edges,
which a nearly level line is made of alone. Its legend swatch and the blue
link count in both. Prints both counts and exits 0 when AFTER has clearly
more."""
import subprocess
import sys


def count(path):
    out = subprocess.run(["convert", path, "-channel", "RGB", "-separate", "-delete", "1", "+swap",
                          "-compose", "minus_src", "-composite", "-threshold", "15%",
                          "-format", "%[fx:mean*w*h]", "info:"],
                         capture_output=True, text=True, check=True).stdout
    return float(out)


before, after = count(sys.argv[1]), count(sys.argv[2])
print(f"curve pixels: before {before:.0f}, after {after:.0f}")
sys.exit(0 if after > before + 50 else 1)
