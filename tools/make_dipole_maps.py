#!/usr/bin/env python3
"""Writes a sequence of synthetic WSO source-surface maps of a tilted dipole.

One text map per Carrington rotation, named wso<rotation>.dat, in the WSO
layout the program reads: a header line, then one block per longitude
"CTrrrr:lll" (360, 355, ..., 5 of the rotation and 360 of the next) with 30
values equally spaced in sine latitude (sin b = 14.5/15 down to -14.5/15),
north first, 8 values to a line over four lines.

The field is B = A (sin b cos a + cos b sin a cos(L - phase)), a dipole tilted
by a degrees towards Carrington longitude phase; the tilt changes by drift
degrees per rotation (the map of rotation N shows the tilt of its centre time
N + 0.5).

    tools/make_dipole_maps.py DIR FIRST LAST [--tilt 20] [--phase 60] [--drift 4] [--amplitude 1]
"""
import argparse
import math
import os


def field(lng, lat, tilt, phase, amplitude):
    r = math.radians
    return amplitude * (math.sin(r(lat)) * math.cos(r(tilt)) +
                        math.cos(r(lat)) * math.sin(r(tilt)) * math.cos(r(lng - phase)))


def write_map(path, rotation, tilt, phase, amplitude):
    lats = [math.degrees(math.asin((15.5 - i) / 15.0)) for i in range(1, 31)]  # north first
    with open(path, "w") as out:
        out.write("Synthetic source-surface field of a tilted dipole (tilt %.2f deg)\n" % tilt)
        for block in range(73):
            rot, lng = (rotation, 360 - 5 * block) if block < 72 else (rotation + 1, 360)
            values = ["%9.4f" % field(lng % 360, b, tilt, phase, amplitude) for b in lats]
            lines = [values[0:8], values[8:16], values[16:24], values[24:30]]
            out.write("CT%04d:%03d" % (rot, lng) + "".join(lines[0]) + "\n")
            for line in lines[1:]:
                out.write("          " + "".join(line) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir")
    parser.add_argument("first", type=int)
    parser.add_argument("last", type=int)
    parser.add_argument("--tilt", type=float, default=20.0, help="tilt at rotation FIRST + 0.5 (deg)")
    parser.add_argument("--phase", type=float, default=60.0, help="longitude the axis tilts to (deg)")
    parser.add_argument("--drift", type=float, default=4.0, help="change of the tilt per rotation (deg)")
    parser.add_argument("--amplitude", type=float, default=1.0, help="field at the pole of the dipole")
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    for n in range(args.first, args.last + 1):
        tilt = args.tilt + args.drift * (n - args.first)
        path = os.path.join(args.dir, "wso%04d.dat" % n)
        if os.path.exists(path):
            raise SystemExit("not overwriting " + path)
        write_map(path, n, tilt, args.phase, args.amplitude)


if __name__ == "__main__":
    main()
