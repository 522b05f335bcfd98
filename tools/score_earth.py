#!/usr/bin/env python3
"""Scores a reconstruction at Earth against the known truth.

    python3 tools/score_earth.py TRUTH SERIES [SERIES ...]

TRUTH is the truth table written by scintomo_synth (truth/earth.txt); each
SERIES is a body time series written by scintomo ("Ea_..." or "E3_..."). For
velocity and density the number of compared points, Pearson's r, the mean
absolute error and the RMS error are printed. The truth (hourly) is
interpolated to the times of the series; points missing in the series
(-9999.999) or outside the truth are left out.
"""
import datetime
import sys

import numpy as np

MISSING = -9999.0


def julian_day(year, doy, hour):
    """Julian Day of year, whole day of year and hour."""
    jan1 = datetime.date(int(year), 1, 1).toordinal() + 1721424.5
    return jan1 + doy - 1 + hour / 24.0


def read_series(path):
    """Body time series: JD, distance, latitude, longitude, density, velocity."""
    rows = []
    widths = [5, 4, 7, 7, 7, 9, 9, 9]
    with open(path) as f:
        for line in f:
            if line.startswith(";") or not line.strip():
                continue
            fields, pos = [], 0
            for w in widths:
                fields.append(float(line[pos:pos + w]))
                pos += w
            year, doy, hour, r, lat, lng, dens, vel = fields
            rows.append((julian_day(year, doy, hour), r, lat, lng, dens, vel))
    return np.array(rows, dtype=float).reshape(-1, 6)


def read_truth(path):
    """Truth table: JD, density, velocity (and the rest of the columns)."""
    data = np.loadtxt(path, comments=";", ndmin=2)
    return {"jd": data[:, 2], "xc": data[:, 3], "r": data[:, 4], "lat": data[:, 5],
            "lng": data[:, 6], "density": data[:, 7], "velocity": data[:, 8]}


def scores(model, truth):
    n = model.size
    if n < 2:
        return n, float("nan"), float("nan"), float("nan")
    r = float("nan")
    if np.std(model) > 0.0 and np.std(truth) > 0.0:
        r = float(np.corrcoef(model, truth)[0, 1])
    mae = float(np.mean(np.abs(model - truth)))
    rms = float(np.sqrt(np.mean((model - truth) ** 2)))
    return n, r, mae, rms


def score_series(truth, series):
    """Scores of velocity and density of one series: {name: (n, r, mae, rms)}."""
    jd = series[:, 0]
    inside = (jd >= truth["jd"][0]) & (jd <= truth["jd"][-1])
    out = {}
    for name, col in (("velocity", 5), ("density", 4)):
        value = series[:, col]
        ok = inside & (value > MISSING)
        t = np.interp(jd[ok], truth["jd"], truth[name])
        out[name] = scores(value[ok], t)
    return out


def score_daily_means(truth, series):
    """Scores of the UT-day means of series and truth: {name: (n, r, mae, rms)}."""
    day = np.floor(series[:, 0] - 0.5)
    truth_day = np.floor(truth["jd"] - 0.5)
    out = {}
    for name, col in (("velocity", 5), ("density", 4)):
        model, true = [], []
        for d in np.unique(day):
            mine = (day == d) & (series[:, col] > MISSING)
            theirs = truth_day == d
            if mine.sum() >= 3 and theirs.sum() >= 20:
                model.append(series[mine, col].mean())
                true.append(truth[name][theirs].mean())
        out[name] = scores(np.array(model), np.array(true))
    return out


def format_r(r):
    return "   n/a" if np.isnan(r) else f"{r:6.3f}"


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    truth = read_truth(argv[1])
    for path in argv[2:]:
        series = read_series(path)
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
