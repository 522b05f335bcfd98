"""Scores by lead time on forecasts whose errors are known: bins, pooled
scores, spread over forecasts, the 27-day recurrence and observed-mean
baselines and the skill against recurrence."""
import numpy as np
import pytest

from scintomo import leadtime
from scintomo.leadtime import MJD_TO_JD, SYNODIC_ROTATION

MJD = 54600


def wind(jd):
    """A wind that grows 1 km/s a day: recurrence is 27.2753 km/s too slow."""
    return 400.0 + (jd - (MJD + MJD_TO_JD))


def record(first, last):
    jd = np.arange(first, last, 1.0 / 24.0) + MJD + MJD_TO_JD
    return {"jd": jd, "velocity": wind(jd), "density": np.full(jd.size, 5.0)}


def series(offset_v, offset_d, hours=range(-48, 120, 3), shift=0):
    """A forecast made on MJD + shift, from 2 days before to 5 days after it."""
    jd = MJD + shift + MJD_TO_JD + np.array(list(hours), float) / 24.0
    out = np.zeros((jd.size, 6))
    out[:, 0] = jd
    out[:, 4] = 5.0 + offset_d
    out[:, 5] = wind(jd) + offset_v
    return out


def points_of(forecasts):
    """forecasts: [(configuration, mjd shift, velocity offset, density offset)]."""
    truth, observed = record(-60, 10), record(-60, 0)
    frames = []
    for config, shift, dv, dd in forecasts:
        s = series(dv, dd, shift=shift)
        p = leadtime.forecast_points(s, MJD + shift, truth, observed)
        frames.append(p.assign(configuration=config, forecast_id=str(shift)))
    import pandas as pd
    return pd.concat(frames, ignore_index=True)


def row(table, config, quantity, lead_from):
    t = table[(table.configuration == config) & (table.quantity == quantity) & (table.lead_from == lead_from)]
    assert len(t) == 1
    return t.iloc[0]


def test_scores_per_bin_with_spread_and_baselines():
    # Two forecasts 10 and 30 km/s too fast, one day apart; densities 1 too high.
    pts = points_of([("a", 0, 10.0, 1.0), ("a", 1, 30.0, 1.0)])
    table = leadtime.score_by_lead(pts, leadtime.lead_bins(-2, 4, 1))
    r = row(table, "a", "velocity", 1.0)
    assert r.n == 16 and r.forecasts == 2
    assert r.mae == pytest.approx(20.0) and r.bias == pytest.approx(20.0)
    assert r.rmse == pytest.approx(np.sqrt((100 + 900) / 2))
    assert (r.mae_q25, r.mae_q75) == (pytest.approx(15.0), pytest.approx(25.0))
    # Recurrence of a wind rising 1 km/s a day is one rotation's rise too slow.
    rec = row(table, leadtime.RECURRENCE, "velocity", 1.0)
    assert rec.mae == pytest.approx(SYNODIC_ROTATION) and rec.bias == pytest.approx(-SYNODIC_ROTATION)
    assert rec.r == pytest.approx(1.0) and np.isnan(rec.skill_vs_recurrence)
    assert r.skill_vs_recurrence == pytest.approx(1.0 - 500.0 / SYNODIC_ROTATION ** 2)
    # The observed mean is that of the rotation before the forecast day.
    first = pts[(pts.forecast_id == "0") & (pts.quantity == "velocity")]
    assert first.observed_mean.unique() == pytest.approx([400.0 - SYNODIC_ROTATION / 2], abs=0.05)
    d = row(table, "a", "density", -2.0)
    assert (d.mae, d.bias) == (pytest.approx(1.0), pytest.approx(1.0))
    assert np.isnan(d.r)                       # no spread in the truth, no r


def test_leads_are_counted_from_each_forecast_day_and_bins_cover_before_it():
    pts = points_of([("a", 0, 10.0, 0.0), ("b", 3, 50.0, 0.0)])
    assert pts.groupby("forecast_id")["lead"].min().tolist() == [pytest.approx(-2.0)] * 2
    table = leadtime.score_by_lead(pts, leadtime.lead_bins(-2, 6, 2))
    assert sorted(table.lead_from.unique()) == [-2.0, 0.0, 2.0, 4.0]
    assert row(table, "a", "velocity", -2.0).mae == pytest.approx(10.0)
    assert row(table, "b", "velocity", 4.0).mae == pytest.approx(50.0)
    assert row(table, "b", "velocity", 4.0).n == 8        # 3-hourly from 4.0 to 4.875 days
    text = leadtime.format_table(table, "velocity")
    assert "-2..0" in text and "ips" not in text and "27-day recurrence" in text


def test_missing_values_and_gaps_are_left_out():
    truth, observed = record(-60, 10), record(-60, 0)
    s = series(0.0, 0.0)
    s[0, 5] = -9999.999                          # missing in the forecast
    gap = (observed["jd"] > MJD + MJD_TO_JD - SYNODIC_ROTATION + 1) & \
          (observed["jd"] < MJD + MJD_TO_JD - SYNODIC_ROTATION + 2)
    observed["velocity"][gap] = np.nan           # a day without in-situ data
    p = leadtime.forecast_points(s, MJD, truth, observed)
    v = p[p.quantity == "velocity"]
    assert len(v) == s.shape[0] - 1
    no_rec = v[~np.isfinite(v.recurrence)]
    assert len(no_rec) > 0 and ((no_rec.lead > 0.9) & (no_rec.lead < 2.1)).all()
    # Times beyond the truth are not scored.
    late = series(0.0, 0.0, hours=range(264, 330, 3))
    assert leadtime.forecast_points(late, MJD, truth, observed).empty
