#!/usr/bin/env python3
"""Writes synthetic hourly in-situ files at Earth for the bundled example runs.

    make_example_insitu.py DIR

DIR/acesw_2010.hravg: ACE level 0 hourly averages (I4,2I3,I4,23X,2F11.1:
year, month, day, hour, density, velocity), March to June 2010, for
examples/nagoya_velocity_ooty_gLevel_ace.txt.
DIR/realcelias/celias_realtime.hravg: CELIAS real-time hourly averages (four
header lines, then I2,8X,I3,1X,I2,6X,F8.0,F9.2: year of the century, day of
year, hour, velocity, density), April to July 2008, for examples/forecast.txt.

Earth stays within 7.25 degrees of the solar equator, inside the slow belt of
the two-state wind of the example IPS files (slow below 20 degrees of
latitude): 420 km/s and 7 cm^-3, with a slow day-to-day swing and hourly
noise. Not real observations.
"""
import datetime
import math
import os
import random
import sys

random.seed(2095)
HOUR = datetime.timedelta(hours=1)


def samples(first, end):
    """(time, velocity, density) every hour from first up to end."""
    t = first
    while t < end:
        days = (t - first).total_seconds() / 86400.0
        swing = math.sin(2.0 * math.pi * days / 9.1)
        v = 420.0 + 25.0 * swing + random.gauss(0.0, 8.0)
        n = max(1.0, 7.0 - 1.5 * swing + random.gauss(0.0, 0.5))
        yield t, v, n
        t += HOUR


def utc(*a):
    return datetime.datetime(*a, tzinfo=datetime.timezone.utc)


def main(out):
    os.makedirs(os.path.join(out, "realcelias"), exist_ok=True)
    with open(os.path.join(out, "acesw_2010.hravg"), "w") as f:
        for t, v, n in samples(utc(2010, 3, 1), utc(2010, 7, 1)):
            f.write(f"{t.year:4d}{t.month:3d}{t.day:3d}{t.hour:4d}{'':23}{n:11.1f}{v:11.1f}\n")
    with open(os.path.join(out, "realcelias", "celias_realtime.hravg"), "w") as f:
        f.write("CELIAS real-time proton monitor, synthetic hourly averages\n")
        f.write("made by tools/make_example_insitu.py for the example runs\n")
        f.write("YY        DOY HR      Velocity  Density\n")
        f.write("                        (km/s)  (cm^-3)\n")
        for t, v, n in samples(utc(2008, 4, 1), utc(2008, 8, 1)):
            doy = t.timetuple().tm_yday
            f.write(f"{t.year % 100:2d}{'':8}{doy:3d} {t.hour:2d}{'':6}{v:8.0f}{n:9.2f}\n")


if __name__ == "__main__":
    main(sys.argv[1])
