"""Readers for time series at the bodies, the synthetic truth at Earth and
hourly in-situ files.

A body series ("Ea_2070.000", "E3_2070.000", ...) is fixed-column text after
comment lines beginning with ";": year, day of year, hour, distance (AU),
heliographic latitude and Carrington longitude (deg), density (cm^-3) and
velocity (km/s); missing values are -9999.999.
"""
import datetime
import glob
import os

import numpy as np

MISSING = -9999.0
"""Values at or below this are missing in the text products."""


def julian_day(year, doy, hour):
    """Julian Day of year, whole day of year and hour."""
    jan1 = datetime.date(int(year), 1, 1).toordinal() + 1721424.5
    return jan1 + doy - 1 + hour / 24.0


def read_series(path):
    """Body time series: rows of JD, distance, latitude, longitude, density, velocity."""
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
    """Truth table of the synthetic wind at Earth: JD, density, velocity and the rest of the columns."""
    data = np.loadtxt(path, comments=";", ndmin=2)
    return {"jd": data[:, 2], "xc": data[:, 3], "r": data[:, 4], "lat": data[:, 5],
            "lng": data[:, 6], "density": data[:, 7], "velocity": data[:, 8]}


def read_ace_level2(paths):
    """Hourly ACE level 2 records ("swace_????.hravg"): {"jd", "density",
    "velocity"} in time order, missing values (negative) as NaN."""
    rows = []
    for path in paths:
        with open(path) as f:
            for line in f:
                if len(line) < 70 or not line[:4].strip().isdigit():
                    continue
                year, doy, hour = int(line[0:4]), int(line[4:8]), int(line[8:12])
                dens, vel = float(line[22:34]), float(line[58:70])
                rows.append((julian_day(year, doy, hour), dens, vel))
    data = np.array(sorted(rows), dtype=float).reshape(-1, 3)
    data[:, 1:][data[:, 1:] < 0.0] = np.nan
    return {"jd": data[:, 0], "density": data[:, 1], "velocity": data[:, 2]}


def read_insitu(synth_dir):
    """Hourly ACE level 2 records ("swace_*.hravg" in synth_dir/insitu): rows of JD, density, velocity."""
    d = read_ace_level2(sorted(glob.glob(os.path.join(synth_dir, "insitu", "swace_*.hravg"))))
    return np.column_stack([d["jd"], d["density"], d["velocity"]])
