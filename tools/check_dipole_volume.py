#!/usr/bin/env python3
"""Compares the radial field at the source surface of magnetic volume files
("wsoo", "wson", "nson") with the tilted dipole of tools/make_dipole_maps.py.

The first radial level of a file holds r^2 B_r at the source surface: the map
field times the map scale 1000 and the squared source-surface distance. For
every grid point within 70 deg of the equator (the maps cover -70..70 deg)
the script prints the largest and the mean absolute difference from the
dipole at the file's Carrington time, in units of the dipole's amplitude.

    tools/check_dipole_volume.py FILE... [--first 2067] [--tilt 20] [--phase 60] [--drift 4]
"""
import argparse
import math


def read_volume(path):
    header, rows = {}, []
    with open(path) as f:
        for line in f:
            if line.startswith(";"):
                text = line[1:].strip()
                if ":" in text:
                    key, _, value = text.partition(":")
                    header.setdefault(key.strip(), value.strip())
                continue
            rows.append([float(line[i:i + 10]) for i in range(0, len(line.rstrip("\n")), 10)])
    return header, rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("files", nargs="+")
    parser.add_argument("--first", type=int, default=2067, help="rotation of the first map")
    parser.add_argument("--tilt", type=float, default=20.0)
    parser.add_argument("--phase", type=float, default=60.0)
    parser.add_argument("--drift", type=float, default=4.0)
    args = parser.parse_args()
    for path in args.files:
        header, rows = read_volume(path)
        n_lng, n_lat, n_rad, _ = (int(v) for v in header["Dimensions (nLng,nLat,nRad,nTim)"].split())
        rrs = float(header["Radial reference distance (AU)"])
        offset = int(header["Carrington offset"])  # header times are relative to it
        xc_time = offset + float(header["Carrington time"])
        beg, end = (offset + float(v) for v in header["Carrington limits of array (start/end)"].split())
        tilt = math.radians(args.tilt + args.drift * (xc_time - 0.5 - args.first))
        amplitude = 1000.0 * rrs * rrs
        worst, total, count, bad = 0.0, 0.0, 0, 0
        for j in range(n_lat):
            lat = math.radians(-90.0 + 180.0 * j / (n_lat - 1))
            if abs(math.degrees(lat)) > 70.0 + 1e-3:
                continue
            for i in range(n_lng):
                value = rows[j][i]  # first radial level: records 1..nLat
                if value <= -9999.0:
                    bad += 1
                    continue
                x = end - i * (end - beg) / (n_lng - 1)
                lng = math.radians((360.0 * (math.ceil(x) - x)) % 360.0)
                truth = amplitude * (math.sin(lat) * math.cos(tilt) +
                                     math.cos(lat) * math.sin(tilt) * math.cos(lng - math.radians(args.phase)))
                diff = abs(value - truth) / amplitude
                worst, total, count = max(worst, diff), total + diff, count + 1
        print("%s  CR %.4f  points %d  bad %d  largest %.4f  mean %.4f (of the amplitude %.4f)"
              % (path, xc_time, count, bad, worst, total / max(count, 1), amplitude))


if __name__ == "__main__":
    main()
