#!/usr/bin/env python3
"""Scores a campaign's forecasts at Earth by lead time, against the reference
(the truth of a synthetic wind, or an in-situ record) and the baselines
(27-day recurrence and mean of the observed in-situ wind); writes
OUT/lead_time.csv, OUT/lead_time.txt (also printed) and OUT/lead_time_mae.png.
Run in the campaign's directory.

  score_campaign.py --config-json '{...}' --out scores
"""
import argparse
import glob
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "python"))
import pandas as pd  # noqa: E402

from scintomo import campaign as cmp  # noqa: E402
from scintomo import leadtime  # noqa: E402
from scintomo.campaign_pictures import lead_time_mae  # noqa: E402
from scintomo.series import read_ace_level2, read_series, read_truth  # noqa: E402


def reference_of(cfg, dataset):
    path = cmp.expand(cfg, "reference", dataset)
    if cfg["data"].get("reference_format", "truth") == "truth":
        return read_truth(path)
    return read_ace_level2(cmp.existing_files(path))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--config-json", required=True)
    p.add_argument("--out", required=True)
    a = p.parse_args()
    cfg = json.loads(a.config_json)
    scoring = cfg.get("scoring") or {}
    prefix = scoring.get("series", "Ea_")
    edges = leadtime.lead_bins(*scoring.get("leads", [-2, 6, 1]))
    references, observed, frames, missing = {}, {}, [], []
    for run in cmp.runs(cfg):
        d = run["dataset"]
        series = sorted(glob.glob(os.path.join(run["run_dir"], "products", prefix + "*")))
        if not os.path.exists(os.path.join(run["run_dir"], "complete")) or not series:
            missing.append(run["run_dir"])
            continue
        if d not in references:
            references[d] = reference_of(cfg, d)
            observed[d] = read_ace_level2(cmp.existing_files(cmp.expand(cfg, "observed", d)))
        points = leadtime.forecast_points(read_series(series[0]), run["mjd"], references[d], observed[d])
        frames.append(points.assign(configuration=run["configuration"],
                                    forecast_id=f"{d}/{run['mjd']}", mjd=run["mjd"]))
    os.makedirs(a.out, exist_ok=True)
    if not frames:
        sys.exit(f"score_campaign: no completed run with a {prefix} series to score")
    points = pd.concat(frames, ignore_index=True)
    table = leadtime.score_by_lead(points, edges)
    table.to_csv(os.path.join(a.out, "lead_time.csv"), index=False, float_format="%.4g")
    done = len(cmp.runs(cfg)) - len(missing)
    text = [f"Campaign {cfg['campaign']}: {done} forecasts scored at Earth ({prefix} series)"
            f" against {'the truth' if cfg['data'].get('reference_format', 'truth') == 'truth' else 'the in-situ record'}"]
    if missing:
        text.append(f"{len(missing)} runs not complete and left out: " + ", ".join(missing))
    for quantity, _, _ in leadtime.QUANTITIES:
        text.append(leadtime.format_table(table, quantity))
        text.append(leadtime.format_table(table, quantity, "skill_vs_recurrence"))
    # Configurations with forecast days of their own: scored again on the
    # forecasts every configuration shares, the fair comparison.
    sets = points.groupby("configuration")["forecast_id"].agg(lambda ids: frozenset(ids))
    if len(set(sets)) > 1:
        shared = frozenset.intersection(*sets)
        same = leadtime.score_by_lead(points[points["forecast_id"].isin(shared)], edges)
        same.to_csv(os.path.join(a.out, "lead_time_shared.csv"), index=False, float_format="%.4g")
        text.append(f"On the {len(shared)} forecasts every configuration made:")
        for quantity, _, _ in leadtime.QUANTITIES:
            text.append(leadtime.format_table(same, quantity))
    report = "\n".join(text)
    with open(os.path.join(a.out, "lead_time.txt"), "w") as f:
        f.write(report)
    print(report)
    days = sorted(points["mjd"].unique())
    lead_time_mae(table, f"Campaign {cfg['campaign']}", days, os.path.join(a.out, "lead_time_mae.png"))
    print(f"Table: {os.path.abspath(os.path.join(a.out, 'lead_time.csv'))}\n"
          f"Picture: {os.path.abspath(os.path.join(a.out, 'lead_time_mae.png'))}")


if __name__ == "__main__":
    main()
