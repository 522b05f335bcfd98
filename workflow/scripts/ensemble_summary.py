#!/usr/bin/env python3
"""The calibration of an ensemble's cases together: for every configuration,
Earth series and quantity, the coverage of the 5-95 and 25-75 bands and the
spread against the error of the median over all its cases, and for forecasts
by lead time (one-day bins of the time after the forecast day). Writes OUT
(text, also printed), OUT's .csv (the table) and, for forecasts, OUT's
_by_lead.png (coverage against lead time).

  ensemble_summary.py --out summary.txt results/<configuration>/<data set>/<case> ...
"""
import argparse
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
import pandas as pd  # noqa: E402

from scintomo.calibration import figures, format_calibration  # noqa: E402
from scintomo.ensemble_pictures import coverage_by_lead  # noqa: E402


def read_points(result_dirs):
    frames = []
    for d in result_dirs:
        path = os.path.join(d, "calibration_points.csv")
        table = pd.read_csv(path)
        if len(table):
            configuration = os.path.normpath(d).split(os.sep)[-3]
            frames.append(table.assign(configuration=configuration))
    return pd.concat(frames, ignore_index=True) if frames else None


def summary_rows(points):
    """Rows of the table: configuration, series, quantity, lead bin (or all) and the figures."""
    rows = []
    for (configuration, series, quantity), group in points.groupby(["configuration", "series", "quantity"]):
        bins = [("all", None, group)]
        if group["lead_days"].notna().all():
            first, last = math.floor(group["lead_days"].min()), math.ceil(group["lead_days"].max())
            for lead in range(first, last):
                inside = group[(group["lead_days"] >= lead) & (group["lead_days"] < lead + 1)]
                if len(inside):
                    bins.append((f"{lead:+d} to {lead + 1:+d} d", lead, inside))
        for label, lead_from, part in bins:
            f = figures({k: part[k].to_numpy() for k in ("truth", "p05", "p25", "p50", "p75", "p95")})
            rows.append({"configuration": configuration, "series": series, "quantity": quantity,
                         "lead": label, "lead_from": lead_from, **f})
    return pd.DataFrame(rows)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--out", required=True)
    p.add_argument("results", nargs="+")
    a = p.parse_args()
    text = [open(os.path.join(d, "calibration.txt")).read().rstrip() for d in a.results]
    points = read_points(a.results)
    if points is None:
        text.append("No reference at Earth: no calibration.")
    else:
        table = summary_rows(points)
        table.to_csv(os.path.splitext(a.out)[0] + ".csv", index=False, float_format="%.4g")
        text.append("Calibration over all cases (and by lead time: days after the forecast day):")
        for r in table.itertuples():
            text.append(format_calibration(f"  {r.configuration} {r.series} {r.quantity} {r.lead}", r._asdict()))
        by_lead = table[table["lead"] != "all"]
        if len(by_lead):
            picture = os.path.splitext(a.out)[0] + "_by_lead.png"
            coverage_by_lead(by_lead, picture)
            text.append(f"Picture: {os.path.abspath(picture)}")
    report = "\n".join(text) + "\n"
    with open(a.out, "x") as f:
        f.write(report)
    print(report, end="")
    return 0


if __name__ == "__main__":
    sys.exit(main())
