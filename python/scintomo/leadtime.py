"""Forecasts scored by lead time, beside the baselines every forecaster
compares with.

A forecast made on Modified Julian Day D gives the wind at Earth at times t;
its lead is t - D in days (negative before the forecast day, where the
reconstruction had observations). The points of many forecasts are pooled
per configuration, lead-time bin and quantity (velocity, density) and
scored against a reference (the truth of a synthetic wind, or an in-situ
record): number of points, mean absolute error, RMS error, bias (forecast
minus reference) and Pearson r. The spread over forecasts is the spread of
the mean absolute errors of the single forecasts in the bin.

Baselines at the same times, from the observed in-situ wind only (what a
forecaster has on day D):
- 27-day recurrence: the observed wind one synodic rotation (27.2753 days)
  earlier;
- observed mean: the mean of the observed wind over the rotation before D.
The skill of a forecast is 1 - MSE_forecast / MSE_recurrence, on the points
where both have values: above 0 the forecast beats recurrence.
"""
import numpy as np
import pandas as pd

SYNODIC_ROTATION = 27.2753
"""Days of one synodic solar rotation, seen from Earth."""
MJD_TO_JD = 2400000.5
RECURRENCE = "27-day recurrence"
OBSERVED_MEAN = "observed mean"
QUANTITIES = (("velocity", 5, "km/s"), ("density", 4, "cm^-3"))
"""Quantity, its column in a body series and its unit."""
GAP = 1.5 / 24.0
"""An observed value stands for a time within 1.5 hours of it (hourly records)."""


def _at_times(jd, value, times):
    """value (sorted by jd, missing ones left out already) interpolated at the
    times; NaN where no record lies within GAP."""
    out = np.full(times.shape, np.nan)
    if jd.size == 0:
        return out
    k = np.searchsorted(jd, times)
    before = jd[np.clip(k - 1, 0, jd.size - 1)]
    after = jd[np.clip(k, 0, jd.size - 1)]
    near = np.minimum(np.abs(times - before), np.abs(times - after)) <= GAP
    out[near] = np.interp(times[near], jd, value)
    return out


def reference_at(reference, quantity, times):
    """Reference {"jd", quantity} (truth or in-situ record) at the times."""
    jd, value = np.asarray(reference["jd"]), np.asarray(reference[quantity], dtype=float)
    ok = np.isfinite(value) & (value > -9999.0)
    order = np.argsort(jd[ok])
    return _at_times(jd[ok][order], value[ok][order], times)


def recurrence_at(observed, quantity, times):
    """27-day recurrence: the observed wind one synodic rotation before the times."""
    return reference_at(observed, quantity, times - SYNODIC_ROTATION)


def observed_mean(observed, quantity, forecast_jd):
    """Mean of the observed wind over the synodic rotation before the forecast time."""
    jd, value = np.asarray(observed["jd"]), np.asarray(observed[quantity], dtype=float)
    ok = (jd < forecast_jd) & (jd >= forecast_jd - SYNODIC_ROTATION) & np.isfinite(value) & (value > -9999.0)
    return float(value[ok].mean()) if ok.any() else float("nan")


def forecast_points(series, forecast_mjd, reference, observed):
    """Points of one forecast: a frame of jd, lead, quantity, forecast,
    reference, recurrence, observed mean. series is a body series array
    (read_series); reference and observed are {"jd", "velocity", "density"}."""
    jd = series[:, 0]
    forecast_jd = forecast_mjd + MJD_TO_JD
    frames = []
    for quantity, column, _ in QUANTITIES:
        value = series[:, column]
        ok = value > -9999.0
        frames.append(pd.DataFrame({
            "jd": jd[ok], "lead": jd[ok] - forecast_jd, "quantity": quantity,
            "forecast": value[ok], "reference": reference_at(reference, quantity, jd[ok]),
            "recurrence": recurrence_at(observed, quantity, jd[ok]),
            "observed_mean": observed_mean(observed, quantity, forecast_jd)}))
    points = pd.concat(frames, ignore_index=True)
    return points[np.isfinite(points["reference"])]


def lead_bins(first, last, width=1.0):
    """Edges of the lead-time bins from first to last days."""
    n = int(round((last - first) / width))
    return first + width * np.arange(n + 1)


def error_scores(model, reference):
    """n, MAE, RMSE, bias (model - reference) and Pearson r of two arrays."""
    model, reference = np.asarray(model, float), np.asarray(reference, float)
    n = model.size
    if n == 0:
        return {"n": 0, "mae": np.nan, "rmse": np.nan, "bias": np.nan, "r": np.nan}
    d = model - reference
    r = np.nan
    if n > 1 and np.std(model) > 0.0 and np.std(reference) > 0.0:
        r = float(np.corrcoef(model, reference)[0, 1])
    return {"n": n, "mae": float(np.mean(np.abs(d))), "rmse": float(np.sqrt(np.mean(d * d))),
            "bias": float(np.mean(d)), "r": r}


def _spread(points, column):
    """Quartiles over forecasts of the single forecasts' MAE."""
    per = points.assign(err=(points[column] - points["reference"]).abs()).groupby("forecast_id")["err"].mean()
    if per.empty:
        return np.nan, np.nan, 0
    return float(per.quantile(0.25)), float(per.quantile(0.75)), int(per.size)


def score_by_lead(points, edges):
    """Table of scores per configuration, quantity and lead bin, with the
    baselines as configurations of their own. points: the forecast_points of
    every forecast, with columns configuration and forecast_id added."""
    rows = []
    points = points.assign(bin=pd.cut(points["lead"], edges, right=False, labels=False))
    points = points[points["bin"].notna()]
    for quantity, _, unit in QUANTITIES:
        mine = points[points["quantity"] == quantity]
        # One baseline point per forecast and time, whatever the configurations.
        unique = mine.drop_duplicates(["forecast_id", "jd"])
        for b in range(len(edges) - 1):
            cell = {"quantity": quantity, "unit": unit, "lead_from": edges[b], "lead_to": edges[b + 1]}
            for config, group in mine[mine["bin"] == b].groupby("configuration", sort=False):
                s = error_scores(group["forecast"], group["reference"])
                q25, q75, nf = _spread(group, "forecast")
                both = group[np.isfinite(group["recurrence"])]
                mse_f = np.mean((both["forecast"] - both["reference"]) ** 2) if len(both) else np.nan
                mse_r = np.mean((both["recurrence"] - both["reference"]) ** 2) if len(both) else np.nan
                skill = 1.0 - mse_f / mse_r if len(both) and mse_r > 0 else np.nan
                rows.append({**cell, "configuration": config, **s, "forecasts": nf,
                             "mae_q25": q25, "mae_q75": q75, "skill_vs_recurrence": skill})
            base = unique[unique["bin"] == b]
            for name, column in ((RECURRENCE, "recurrence"), (OBSERVED_MEAN, "observed_mean")):
                ok = base[np.isfinite(base[column])]
                s = error_scores(ok[column], ok["reference"])
                q25, q75, nf = _spread(ok, column)
                rows.append({**cell, "configuration": name, **s, "forecasts": nf,
                             "mae_q25": q25, "mae_q75": q75, "skill_vs_recurrence": np.nan})
    return pd.DataFrame(rows)


def format_table(table, quantity, value="mae"):
    """Text table of one score: a row per configuration, a column per lead bin."""
    t = table[table["quantity"] == quantity]
    if t.empty:
        return f"{quantity}: no points\n"
    unit = t["unit"].iloc[0]
    heads = [f"{a:g}..{b:g}" for a, b in t[["lead_from", "lead_to"]].drop_duplicates().itertuples(index=False)]
    configs = list(dict.fromkeys(t["configuration"]))
    width = max(len(c) for c in configs + ["configuration"])
    label = {"mae": f"MAE ({unit})", "skill_vs_recurrence": "skill against recurrence"}.get(value, value)
    lines = [f"{quantity} {label} by lead time (days after the forecast day)",
             f"{'configuration':<{width}}" + "".join(f"{h:>10}" for h in heads)]
    for c in configs:
        row = t[t["configuration"] == c].sort_values("lead_from")[value]
        if value == "skill_vs_recurrence" and row.isna().all():
            continue
        lines.append(f"{c:<{width}}" + "".join("       n/a" if np.isnan(v) else f"{v:10.2f}" for v in row))
    return "\n".join(lines) + "\n"
