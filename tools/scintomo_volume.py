#!/usr/bin/env python3
"""Prints the header and value ranges of scintomo volume files.

    python3 tools/scintomo_volume.py FILE [FILE ...]

The reader itself is scintomo.volumes.read_volume (python/scintomo), for your
own scripts.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))
from scintomo.volumes import read_volume  # noqa: E402


def main(argv):
    for path in argv[1:]:
        vol = read_volume(path)
        print(path)
        for key, value in vol.header.items():
            print(f"  {key}: {value}")
        for name in ("velocity", "density", "velocity_map", "density_map"):
            a = getattr(vol, name)
            if a is not None:
                print(f"  {name:13s} {a.shape}  min {np.nanmin(a):.3f}  max {np.nanmax(a):.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
