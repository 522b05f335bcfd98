#!/usr/bin/env python3
"""Writes synthetic Cambridge edited g-maps for the bundled example run.

One file per day, e<MJD>.dat, for the days around rotation 1884 (July and
August 1994): a title line, then 72 lines (times of day) of 14 g-levels
(declination strips) in the layout (14F8.3). About a third of the cells hold
a g-level near 1 (higher for the low declination strips, whose lines of sight
pass nearer the Sun in summer); the others are 0, an unused cell, as in the
real maps where no source was seen. Not real observations.

Usage: make_example_cambridge.py DIRECTORY
"""
import os
import random
import sys

random.seed(1884)
FIRST_MJD, LAST_MJD = 49503, 49575

directory = sys.argv[1]
os.makedirs(directory, exist_ok=True)
for mjd in range(FIRST_MJD, LAST_MJD + 1):
    lines = [f"EDITED MAP {mjd}"]
    for _ in range(72):
        cells = []
        for strip in range(14):
            if random.random() < 0.3:
                level = random.uniform(0.7, 1.3) * (1.25 if strip < 5 else 0.9)
                cells.append(f"{level:8.3f}")
            else:
                cells.append(f"{0.0:8.3f}")
        lines.append("".join(cells))
    with open(os.path.join(directory, f"e{mjd}.dat"), "w") as out:
        out.write("\n".join(lines) + "\n")
