#!/usr/bin/python3
"""By-hand check of the program's heliographic positions of the planets.

Compares the heliographic (Carrington) longitude and latitude of Mercury,
Venus, the Earth and Mars from the program (the scintomo_positions tool of
the build) with those from astropy and sunpy over 1985-2030, and prints the
largest differences per body.

Not a test and not run in CI: astropy and sunpy are not project
dependencies. Install Debian's packages by hand and run with the system
Python, which is the one they go to:

    apt-get install -y python3-astropy python3-sunpy
    /usr/bin/python3 tools/check_positions.py build/scintomo_positions [--flybys]

The reference is astropy's built-in ephemeris (ERFA's planetary theory),
geometric heliocentric positions, turned into sunpy's Carrington frame for
three observers, which differ in the light travel time from the Sun that
fixes the Sun's rotation angle:
  earth   the Earth's, for every body: the Carrington longitude of the
          central meridian as seen from the Earth, applied to all bodies, as
          the program does (one rotation angle at a time for every body);
  self    the body's own (sunpy's usual frame for a body);
  centre  none (an observer a metre from the Sun's centre).
Sunpy's frame turns with the IAU rotation rate; the program's Carrington
longitude is the classical one (25.38-day sidereal period from
JD 2398220.0), so a small offset that grows with time remains: the Earth's
row shows it.

With --flybys it also tells in which ecliptic the element sets of the
spacecraft are given (see FLYBYS).
"""
import argparse
import subprocess
import sys

import numpy as np
import astropy.units as u
from astropy.coordinates import (HCRS, HeliocentricMeanEcliptic, SkyCoord,
                                 get_body_barycentric)
from astropy.time import Time
from astropy.utils import iers
from sunpy.coordinates import (HeliographicCarrington, HeliographicStonyhurst,
                               get_body_heliographic_stonyhurst)

iers.conf.auto_download = False

BODIES = {1: "mercury", 2: "venus", 3: "earth", 4: "mars"}
JD_1985 = 2446066.5   # 1985 January 1 0h
JD_2031 = 2462867.5   # 2031 January 1 0h

# Planetary fly-bys (closest approach, UTC) of spacecraft with element sets,
# and the sets valid just before and after. At closest approach the craft is
# within a few thousand km of the planet (0.002 deg or less seen from the
# Sun; Ulysses passed 6 Jupiter radii, 0.03 deg), so the ecliptic positions
# of the sets there, extended to that instant, tell which ecliptic and
# equinox they are referred to: J2000.0 and of date differ by 0.07-0.13 deg
# in these years. A set that starts at a fly-by matches best.
FLYBYS = [
    ("ulysses", (1, 2), "jupiter", "1992-02-08T12:02"),
    ("messenger", (1, 2), "earth", "2005-08-02T19:13"),
    ("messenger", (2, 3), "venus", "2006-10-24T08:34"),
    ("messenger", (3, 4), "venus", "2007-06-05T23:08"),
    ("messenger", (4, 5), "mercury", "2008-01-14T19:05"),
    ("messenger", (5, 6), "mercury", "2008-10-06T08:40"),
    ("messenger", (6, 7), "mercury", "2009-09-29T21:55"),
]


def run_tool(tool, *words):
    return subprocess.run([tool, *map(str, words)], check=True,
                          capture_output=True, text=True).stdout


def program_positions(tool, code, jd0, jd1, step):
    out = run_tool(tool, "helio", code, repr(jd0), repr(jd1), repr(step))
    return np.loadtxt(out.splitlines(), ndmin=2)


def reference_positions(name, jd, observer):
    """Carrington longitude, latitude (deg) and distance (AU) of a body."""
    t = Time(jd, format="jd", scale="utc")
    body = get_body_heliographic_stonyhurst(name, t)
    if observer == "centre":
        zero = np.zeros(len(jd))
        observer = HeliographicStonyhurst(zero * u.deg, zero * u.deg, (zero + 1) * u.m, obstime=t)
    hgc = SkyCoord(body).transform_to(HeliographicCarrington(observer=observer, obstime=t))
    return hgc.lon.to_value(u.deg), hgc.lat.to_value(u.deg), hgc.radius.to_value(u.AU)


def wrap(d):
    return (d + 180.0) % 360.0 - 180.0


def compare_planets(tool, step, table):
    for observer in ("earth", "self", "centre"):
        print(f"\nreference: sunpy Carrington frame, observer = {observer}")
        print("body      max|dlng|  mean dlng  min dlng  max dlng  max|dlat|   max|dR| AU"
              "   (program - reference, deg)")
        for code, name in BODIES.items():
            prog = program_positions(tool, code, JD_1985, JD_2031, step)
            lng, lat, rad = reference_positions(name, prog[:, 0], observer)
            dlng = wrap(prog[:, 1] - lng)
            dlat = prog[:, 2] - lat
            drad = prog[:, 3] - rad
            if table:
                for row, a, b, c, d in zip(prog, lng, lat, rad, dlng):
                    print(f"{code} {row[0]:.1f} {a:10.4f} {b:9.4f} {c:9.5f}  dlng {d:+.4f}")
            print(f"{name:8s} {np.max(np.abs(dlng)):9.4f}  {np.mean(dlng):+9.4f} {np.min(dlng):+9.4f}"
                  f" {np.max(dlng):+9.4f} {np.max(np.abs(dlat)):9.4f} {np.max(np.abs(drad)):12.5f}")


def check_flybys(tool):
    print("\nfly-by: set position - planet position (deg of longitude, latitude),"
          " planet in the ecliptic of J2000.0 / of date")
    for craft, sets, planet, when in FLYBYS:
        t = Time(when, scale="utc")
        helio = get_body_barycentric(planet, t) - get_body_barycentric("sun", t)
        hcrs = SkyCoord(helio, frame=HCRS(obstime=t))
        j2000 = hcrs.transform_to(HeliocentricMeanEcliptic(equinox="J2000", obstime=t))
        ofdate = hcrs.transform_to(HeliocentricMeanEcliptic(equinox=t, obstime=t))
        for number in sets:
            lng, lat, rad = (float(x) for x in run_tool(tool, "set", craft, number, repr(t.jd)).split()[1:])
            print(f"{craft:9s} set {number} at {planet:7s} {when}: "
                  f"J2000 {wrap(lng - j2000.lon.deg):+.4f} {lat - j2000.lat.deg:+.4f}   "
                  f"of date {wrap(lng - ofdate.lon.deg):+.4f} {lat - ofdate.lat.deg:+.4f}   "
                  f"R {rad - j2000.distance.to_value(u.AU):+.5f} AU")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tool", help="path of the scintomo_positions program")
    parser.add_argument("--step", type=float, default=5.0, help="days between samples")
    parser.add_argument("--flybys", action="store_true",
                        help="also test the frame of the spacecraft element sets at planetary fly-bys")
    parser.add_argument("--table", action="store_true",
                        help="print every sample, not only the summary")
    args = parser.parse_args()
    compare_planets(args.tool, args.step, args.table)
    if args.flybys:
        check_flybys(args.tool)
    return 0


if __name__ == "__main__":
    sys.exit(main())
