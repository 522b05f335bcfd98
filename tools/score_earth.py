#!/usr/bin/env python3
"""Scores a reconstruction at Earth against the known truth.

    python3 tools/score_earth.py TRUTH SERIES [SERIES ...]

TRUTH is the truth table written by scintomo_synth (truth/earth.txt); each
SERIES is a body time series written by scintomo ("Ea_..." or "E3_..."). For
velocity and density the number of compared points, Pearson's r, the mean
absolute error and the RMS error are printed. The truth (hourly) is
interpolated to the times of the series; points missing in the series
(-9999.999) or outside the truth are left out. A series that has its CSV
copy beside it (the word netcdf=yes) is read from the CSV.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))
from scintomo.scores import format_r, score_daily_means, score_series  # noqa: E402
from scintomo.netcdf import read_body_series  # noqa: E402
from scintomo.series import read_truth  # noqa: E402


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    truth = read_truth(argv[1])
    for path in argv[2:]:
        series = read_body_series(path)
        print(path)
        for label, result in (("hourly", score_series(truth, series)),
                              ("daily means", score_daily_means(truth, series))):
            for name, unit in (("velocity", "km/s"), ("density", "cm^-3")):
                n, r, mae, rms = result[name]
                print(f"  {label:11s}  {name:8s}  n = {n:4d}   r = {format_r(r)}   "
                      f"MAE = {mae:8.2f} {unit:5s}  RMS = {rms:8.2f} {unit}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
