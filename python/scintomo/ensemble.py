"""Ensemble statistics: percentile bands and the probability of fast wind for
the body series, member mean and standard deviation for the volumes.

Body series of the members (one "Ea_2070.500" per member run, say) are put on
the union of their times; at each time the members with a value there give
the 5, 25, 50, 75 and 95 percentiles of velocity and density (linear
interpolation between order statistics) and the share of them whose velocity
exceeds the threshold. The CSV files carry ISO 8601 UTC times.

Volume statistics (member mean, standard deviation and count per grid
point) are written as one netCDF file per volume series: ensemble_volumes.py.
"""
import csv
import datetime
import glob
import os
import re

import numpy as np

from .ensemble_volumes import gather, write_volume_statistics
from .series import MISSING, read_series

PERCENTILES = (5, 25, 50, 75, 95)
BODY_SERIES = re.compile(r"^[A-Z][A-Za-z0-9]_\d{4}\.\d{3}$")

JD_2000 = 2451545.0
EPOCH_2000 = datetime.datetime(2000, 1, 1, 12, tzinfo=datetime.timezone.utc)


def iso_time(jd):
    """ISO 8601 UTC text of a Julian Day, to the second."""
    seconds = round((jd - JD_2000) * 86400.0)
    t = EPOCH_2000 + datetime.timedelta(seconds=seconds)
    return t.strftime("%Y-%m-%dT%H:%M:%SZ")


def datetime_of(jd):
    """datetime (UTC) of Julian Days, for the time axes of pictures."""
    return [EPOCH_2000 + datetime.timedelta(seconds=round((j - JD_2000) * 86400.0)) for j in np.atleast_1d(jd)]


def stack_series(series_list):
    """Member series on the union of their times: (jd, velocity, density),
    the last two of shape (members, times) with NaN where a member has no value."""
    minute = [np.round(s[:, 0] * 1440.0).astype(np.int64) for s in series_list]
    keys = np.unique(np.concatenate(minute)) if minute else np.array([], dtype=np.int64)
    vel = np.full((len(series_list), keys.size), np.nan)
    den = np.full((len(series_list), keys.size), np.nan)
    for m, (s, k) in enumerate(zip(series_list, minute)):
        idx = np.searchsorted(keys, k)
        v, d = s[:, 5], s[:, 4]
        vel[m, idx] = np.where(v > MISSING, v, np.nan)
        den[m, idx] = np.where(d > MISSING, d, np.nan)
    return keys / 1440.0, vel, den


def column_percentiles(values):
    """Percentiles (rows) of each column over the members with a value there; NaN where none has."""
    out = np.full((len(PERCENTILES), values.shape[1]), np.nan)
    have = np.isfinite(values).any(axis=0)
    if have.any():
        out[:, have] = np.nanpercentile(values[:, have], PERCENTILES, axis=0)
    return out


def series_statistics(series_list, threshold=500.0):
    """Statistics of member series at each time: a dict of arrays
    jd, members (with a velocity), velocity and density percentiles
    (5 x times, rows in PERCENTILES order), p_fast (share of the members
    with a velocity whose velocity exceeds the threshold)."""
    jd, vel, den = stack_series(series_list)
    n = np.isfinite(vel).sum(axis=0)
    fast = (np.nan_to_num(vel, nan=-np.inf) > threshold).sum(axis=0)
    with np.errstate(invalid="ignore", divide="ignore"):
        p_fast = np.where(n > 0, fast / np.maximum(n, 1), np.nan)
    return {"jd": jd, "members": n, "velocity": column_percentiles(vel),
            "density": column_percentiles(den), "p_fast": p_fast, "threshold": threshold}


def series_header(threshold):
    names = ["time", "members"]
    for quantity in ("velocity", "density"):
        names += [f"{quantity}_p{p:02d}" if p != 50 else f"{quantity}_median" for p in PERCENTILES]
    return names + [f"p_velocity_above_{threshold:g}"]


def write_series_statistics(stats, path):
    """CSV of series statistics: time (ISO 8601 UTC), members, velocity
    (km/s) and density (cm^-3) percentiles, probability of fast wind."""
    def text(x, fmt):
        return "" if not np.isfinite(x) else format(x, fmt)
    with open(path, "x", newline="") as f:
        w = csv.writer(f)
        w.writerow(series_header(stats["threshold"]))
        for i, jd in enumerate(stats["jd"]):
            row = [iso_time(jd), int(stats["members"][i])]
            row += [text(x, ".2f") for x in stats["velocity"][:, i]]
            row += [text(x, ".4f") for x in stats["density"][:, i]]
            row.append(text(stats["p_fast"][i], ".4f"))
            w.writerow(row)


def read_series_statistics(path):
    """The CSV back as a dict of arrays (times as numpy datetime64 in UTC)."""
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    header, body = rows[0], rows[1:]
    out = {"time": np.array([r[0].rstrip("Z") for r in body], dtype="datetime64[s]")}
    for k, name in enumerate(header[1:], start=1):
        out[name] = np.array([float(r[k]) if r[k] else np.nan for r in body])
    return out


def member_products(run_dirs, pattern):
    """{product name: [paths, one per member that wrote it]} for names matching pattern."""
    found = {}
    for d in run_dirs:
        for path in sorted(glob.glob(os.path.join(d, "*"))):
            name = os.path.basename(path)
            if pattern.match(name):
                found.setdefault(name, []).append(path)
    return found


def ensemble_statistics(run_dirs, out_dir, threshold=500.0, volumes=True):
    """Writes the statistics of the members' products into out_dir: one CSV
    per body series name (<name>.csv) and, with volumes, one netCDF file per
    volume series (<first volume name>.nc). Returns the paths written."""
    os.makedirs(out_dir, exist_ok=True)
    written = []
    for name, paths in member_products(run_dirs, BODY_SERIES).items():
        stats = series_statistics([read_series(p) for p in paths], threshold)
        path = os.path.join(out_dir, name + ".csv")
        write_series_statistics(stats, path)
        written.append(path)
    if volumes:
        for name, members in sorted(gather(run_dirs).items()):
            written.append(write_volume_statistics(name, members, out_dir))
    return written
