"""Do the ensemble's bands mean what they say? Coverage of the truth by the
5-95 and 25-75 percentile bands, and spread against the error of the median.

At a time where the ensemble has values and the truth is known:
  inside_90: share of the times whose truth lies in [p05, p95] (ideal 0.90)
  inside_50: share inside [p25, p75] (ideal 0.50)
  spread: (p95 - p05) / 3.29, the standard deviation a normal spread with
          that 5-95 width has; error: median - truth
  spread_error_ratio: RMS error / RMS spread (1 for a spread that matches
          the error; above 1 the bands are too narrow)
  r_spread_error: Pearson r of spread and |error| (above 0 when the spread
          grows where the error grows)
"""
import numpy as np

from .ensemble import PERCENTILES

Z_90 = 2.0 * 1.6448536269514722   # width of the 5-95 range of a unit normal


def calibration_points(stats, truth, quantity):
    """The times where the ensemble has a median and the truth is known: a
    dict of arrays jd, truth and p05, p25, p50, p75, p95 of quantity
    ("velocity" or "density"); truth: dict with jd and quantity, in time order
    (NaN where unknown)."""
    rows = stats[quantity]
    jd = stats["jd"]
    ok = np.isfinite(rows[2]) & (jd >= truth["jd"][0]) & (jd <= truth["jd"][-1])
    true = np.interp(jd[ok], truth["jd"], truth[quantity])
    keep = np.isfinite(true)
    points = {"jd": jd[ok][keep], "truth": true[keep]}
    for k, q in enumerate(PERCENTILES):
        points[f"p{q:02d}"] = rows[k][ok][keep]
    return points


def figures(points):
    """The calibration figures above of calibration points (or of several
    cases' points put together)."""
    n = len(points["truth"])
    if n == 0:
        return {"n": 0}
    true = points["truth"]
    spread = (points["p95"] - points["p05"]) / Z_90
    error = points["p50"] - true
    r = np.nan
    if np.std(spread) > 0 and np.std(error) > 0:
        r = float(np.corrcoef(spread, np.abs(error))[0, 1])
    rms_spread = float(np.sqrt(np.mean(spread ** 2)))
    rms_error = float(np.sqrt(np.mean(error ** 2)))
    return {"n": n,
            "inside_90": float(np.mean((true >= points["p05"]) & (true <= points["p95"]))),
            "inside_50": float(np.mean((true >= points["p25"]) & (true <= points["p75"]))),
            "rms_spread": rms_spread, "rms_error": rms_error,
            "spread_error_ratio": rms_error / rms_spread if rms_spread > 0 else np.inf,
            "r_spread_error": r}


def band_calibration(stats, truth, quantity):
    """The figures above for quantity "velocity" or "density"; truth: dict with jd and quantity."""
    return figures(calibration_points(stats, truth, quantity))


def format_calibration(label, f):
    if f.get("n", 0) == 0:
        return f"{label}: no times with both ensemble and truth"
    return (f"{label}: n={f['n']} inside 5-95: {100 * f['inside_90']:.0f}% (ideal 90%), "
            f"inside 25-75: {100 * f['inside_50']:.0f}% (ideal 50%), RMS spread {f['rms_spread']:.3g}, "
            f"RMS error of the median {f['rms_error']:.3g} (ratio {f['spread_error_ratio']:.2f}), "
            f"r(spread, |error|) {f['r_spread_error']:.2f}")
