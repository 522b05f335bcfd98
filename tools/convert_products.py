#!/usr/bin/env python3
"""Turns the text products of a run into the self-describing products that
scintomo writes itself with the command-line word netcdf=yes.

    python3 tools/convert_products.py RUN_DIR [OUT_DIR]

Every volume series in RUN_DIR ("nv3d", "nv3f", "nv3h", "nv3o", "nv3b",
"er1_", "er2_", "wsoo", "wson", "nson" files of one run marker) becomes one
netCDF-4 file "<first volume file>.nc", every body series ("Ea_2070.000",
"E3_2070.000", ...) a CSV file "<series>.csv", in OUT_DIR (default RUN_DIR).
Existing files are never written over; the exit status is 2 when a file was
not written, 0 otherwise.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))
from scintomo.convert import convert_run  # noqa: E402


def main(argv):
    if len(argv) not in (2, 3) or not os.path.isdir(argv[1]):
        print(__doc__)
        return 2
    out_dir = argv[2] if len(argv) == 3 else argv[1]
    os.makedirs(out_dir, exist_ok=True)
    return 2 if convert_run(argv[1], out_dir) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
