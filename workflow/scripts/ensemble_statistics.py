#!/usr/bin/env python3
"""Statistics of one case of an ensemble from its member runs that
completed, written into OUT (run in the ensemble's directory):
  OUT/statistics/<series>.csv   percentile bands and P(V > threshold) per body series
  OUT/statistics/<volume>.nc    member mean and standard deviation per volume
  OUT/pictures/earth_bands_<series>.png   the bands at Earth
  OUT/calibration.txt, OUT/calibration_points.csv   the bands against the reference

  ensemble_statistics.py --config-json '{...}' --configuration C --dataset D --case fc-54755 --out OUT
"""
import argparse
import csv
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
from scintomo import ensemble_runs as ens  # noqa: E402
from scintomo.calibration import calibration_points, figures, format_calibration  # noqa: E402
from scintomo.ensemble import PERCENTILES, ensemble_statistics, series_statistics  # noqa: E402
from scintomo.ensemble_pictures import band_picture  # noqa: E402
from scintomo.series import read_series  # noqa: E402

EARTH_SERIES = ("Ea_", "E3_")
JD_MJD = 2400000.5


def completed(run_dir):
    return os.path.join(run_dir, "products") if os.path.exists(os.path.join(run_dir, "complete")) else None


def write_points(rows, path):
    """The calibration points of every Earth series and quantity: time (JD),
    lead (days after the forecast day; empty for a rotation), truth and
    percentiles."""
    with open(path, "x", newline="") as f:
        w = csv.writer(f)
        w.writerow(["series", "quantity", "jd", "lead_days", "truth"] + [f"p{q:02d}" for q in PERCENTILES])
        for series, quantity, lead0, points in rows:
            for i, jd in enumerate(points["jd"]):
                lead = "" if lead0 is None else f"{jd - lead0:.4f}"
                w.writerow([series, quantity, f"{jd:.5f}", lead, f"{points['truth'][i]:.4f}"] +
                           [f"{points[f'p{q:02d}'][i]:.4f}" for q in PERCENTILES])


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--config-json", required=True)
    p.add_argument("--configuration", required=True)
    p.add_argument("--dataset", required=True)
    p.add_argument("--case", required=True)
    p.add_argument("--out", required=True)
    a = p.parse_args()
    cfg = json.loads(a.config_json)
    case = ens.find_case(cfg, a.configuration, a.dataset, a.case)
    members = [d for d in map(completed, case["member_run_dirs"]) if d]
    deterministic = completed(case["run_dir"])
    if not members:
        sys.exit(f"ensemble_statistics: no member of {a.configuration}/{a.dataset}/{a.case} completed")
    threshold = float(cfg["threshold"])
    stats_dir, pictures = os.path.join(a.out, "statistics"), os.path.join(a.out, "pictures")
    os.makedirs(pictures)
    written = ensemble_statistics(members, stats_dir, threshold)
    reference, label = ens.reference(cfg, a.dataset)
    lead0 = None if case["mjd"] is None else case["mjd"] + JD_MJD
    lines, rows = [], []
    for name in sorted(os.listdir(stats_dir)):
        if not (name.startswith(EARTH_SERIES) and name.endswith(".csv")):
            continue
        series = name[:-4]
        stats = series_statistics([read_series(os.path.join(d, series)) for d in members
                                   if os.path.exists(os.path.join(d, series))], threshold)
        det_path = os.path.join(deterministic or "", series)
        det = read_series(det_path) if deterministic and os.path.exists(det_path) else None
        picture = os.path.join(pictures, f"earth_bands_{series}.png")
        band_picture(stats, picture, det, reference, label,
                     title=f"{a.configuration} {a.dataset} {a.case}: solar wind at Earth ({series})")
        if reference is not None:
            for quantity in ("velocity", "density"):
                points = calibration_points(stats, reference, quantity)
                rows.append((series[:3], quantity, lead0, points))
                lines.append(format_calibration(f"{series} {quantity}", figures(points)))
    head = (f"{a.configuration} {a.dataset} {a.case}: {len(members)} of {len(case['member_run_dirs'])} members"
            f" completed; {len(written)} statistics files in {os.path.abspath(stats_dir)}")
    text = "\n".join([head] + [f"  against the {label}: {x}" for x in lines]) + "\n"
    with open(os.path.join(a.out, "calibration.txt"), "x") as f:
        f.write(text)
    write_points(rows, os.path.join(a.out, "calibration_points.csv"))
    print(text, end="")
    return 0


if __name__ == "__main__":
    sys.exit(main())
