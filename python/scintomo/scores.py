"""Scores of a reconstructed series against a reference (the truth or an
in-situ record): number of points, Pearson r, mean absolute and RMS error."""
import numpy as np

from .series import MISSING


def scores(model, truth):
    """(n, r, MAE, RMS) of model against truth, two arrays of the same length."""
    n = model.size
    if n < 2:
        return n, float("nan"), float("nan"), float("nan")
    r = float("nan")
    if np.std(model) > 0.0 and np.std(truth) > 0.0:
        r = float(np.corrcoef(model, truth)[0, 1])
    mae = float(np.mean(np.abs(model - truth)))
    rms = float(np.sqrt(np.mean((model - truth) ** 2)))
    return n, r, mae, rms


def score_series(truth, series):
    """Scores of velocity and density of one series: {name: (n, r, mae, rms)}.
    The truth is interpolated to the series' times; missing points and points
    outside the truth are left out."""
    jd = series[:, 0]
    inside = (jd >= truth["jd"][0]) & (jd <= truth["jd"][-1])
    out = {}
    for name, col in (("velocity", 5), ("density", 4)):
        value = series[:, col]
        ok = inside & (value > MISSING)
        t = np.interp(jd[ok], truth["jd"], truth[name])
        out[name] = scores(value[ok], t)
    return out


def score_daily_means(truth, series):
    """Scores of the UT-day means of series and truth: {name: (n, r, mae, rms)}."""
    day = np.floor(series[:, 0] - 0.5)
    truth_day = np.floor(truth["jd"] - 0.5)
    out = {}
    for name, col in (("velocity", 5), ("density", 4)):
        model, true = [], []
        for d in np.unique(day):
            mine = (day == d) & (series[:, col] > MISSING)
            theirs = truth_day == d
            if mine.sum() >= 3 and theirs.sum() >= 20:
                model.append(series[mine, col].mean())
                true.append(truth[name][theirs].mean())
        out[name] = scores(np.array(model), np.array(true))
    return out


def format_r(r):
    return "   n/a" if np.isnan(r) else f"{r:6.3f}"
