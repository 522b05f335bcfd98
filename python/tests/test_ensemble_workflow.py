"""An ensemble through the campaign workflow (workflow/Snakefile with an
ensemble configuration), with the stand-in for the program
(fixtures/fake_scintomo.py, whose Earth velocity is 10 km/s above the first
in-situ velocity it reads): every member run in its own directory on its own
redrawn copies and drawn answers, the statistics and the calibration made; a
restart making only what is missing; a failed member reported while the
others go on, and statistics of the members that completed on request."""
import os
import subprocess

import numpy as np
import pytest
import yaml

from scintomo.answers import read_base
from scintomo.ensemble import read_series_statistics
from test_campaign_workflow import FAKE, ROOT, write_ace_level2

MJD = 54600
MEMBERS = 3
CASE = f"fc-{MJD}"


@pytest.fixture
def ensemble(tmp_path):
    """Writes an ensemble configuration; returns (its path, the ensemble's directory)."""
    data = tmp_path / "observed"
    (data / "insitu").mkdir(parents=True)
    write_ace_level2(data / "insitu" / "swace_2008.hravg", 54560, 54612)
    cfg = {
        "ensemble": "test", "output": str(tmp_path / "out"), "program": FAKE, "nice": 0,
        "members": MEMBERS, "seed": 5, "threshold": 405,
        "datasets": {"observed": {"dir": str(data)}},
        "data": {"DAT": "{data}", "words": ["swace={data}/insitu/swace_????.hravg"],
                 "reference": "{data}/insitu/swace_????.hravg", "reference_format": "ace_level2"},
        "forecasts": {"mjd": [MJD, MJD, 1]},
        "configurations": {"ips+insitu": {"answers": "config/answers/forecast_insitu.txt"}},
        "common_settings": {"Number of iterations?": 2},
        "answer_ranges": {"Velocity spatial filter?": [10, 16]},
        "inputs": [{"kind": "ace_l2", "files": "insitu/swace_????.hravg"}],
        "perturbation": {"insitu": 0.05},
    }
    path = tmp_path / "ensemble.yaml"
    path.write_text(yaml.safe_dump(cfg))
    return path, tmp_path / "out" / "test"


def snakemake(cfg_path, *extra, env=None):
    cmd = ["snakemake", "-s", os.path.join(ROOT, "workflow", "Snakefile"), "--configfile", str(cfg_path),
           "--cores", "2", "--keep-going", *extra]
    return subprocess.run(cmd, env=dict(os.environ, **(env or {})), capture_output=True, text=True, timeout=300)


def run_dirs(directory):
    runs = directory / "runs" / "ips+insitu" / "observed"
    return [runs / CASE] + [runs / f"{CASE}-m{k:03d}" for k in range(1, MEMBERS + 1)]


def markers(directory):
    return {d.name: os.stat(d / "complete").st_mtime_ns for d in run_dirs(directory) if (d / "complete").exists()}


def test_ensemble_runs_members_statistics_and_a_restart_makes_only_what_is_missing(ensemble):
    cfg, directory = ensemble
    done = snakemake(cfg)
    assert done.returncode == 0, done.stderr
    det, *members = run_dirs(directory)
    data = directory.parent.parent / "observed"
    assert f"DAT={data}" in (det / "scintomo.log").read_text()
    drawn = []
    for k, run in enumerate(members, 1):
        mine = directory / "members" / "observed" / f"m{k:03d}"
        log = (run / "scintomo.log").read_text()
        assert f"DAT={mine}" in log and f"swace={mine}/insitu/swace_????.hravg" in log
        assert (mine / "insitu" / "swace_2008.hravg").read_text() != (data / "insitu" / "swace_2008.hravg").read_text()
        pairs, base = read_base(str(run / "answers.txt")), read_base(str(det / "answers.txt"))
        assert [q for q, _ in pairs] == [q for q, _ in base]
        assert {q for (q, a), (_, b) in zip(pairs, base) if a != b} <= {"Velocity spatial filter?"}
        assert dict(pairs)["Number of iterations?"] == "2"
        drawn.append(int(dict(pairs)["Velocity spatial filter?"]))
    assert all(10 <= v <= 16 for v in drawn) and len(set(drawn)) > 1

    result = directory / "results" / "ips+insitu" / "observed" / CASE
    series = list((result / "statistics").glob("Ea_*.csv"))
    assert len(series) == 1
    stats = read_series_statistics(str(series[0]))
    assert np.all(stats["members"] == MEMBERS)
    # Each member's velocity is 10 km/s above its own redrawn first in-situ
    # velocity (400 km/s in the data, 5% scatter): the band has width.
    assert np.all(stats["velocity_p95"] - stats["velocity_p05"] > 0.5)
    assert np.all(np.abs(stats["velocity_median"] - 410) < 60)
    assert (result / "pictures").glob("earth_bands_Ea_*.png")
    summary = (directory / "summary.txt").read_text()
    assert f"{MEMBERS} of {MEMBERS} members completed" in summary and "against the in-situ data" in summary
    assert "ips+insitu Ea_ velocity +1 to +2 d" in summary

    # A member killed half-way: no marker, partial products. Only it runs again.
    before = markers(directory)
    (members[1] / "complete").unlink()
    (members[1] / "products.partial").mkdir()
    again = snakemake(cfg)
    assert again.returncode == 0, again.stderr
    after = markers(directory)
    assert [k for k in before if before[k] != after[k]] == [members[1].name]
    third = snakemake(cfg)
    assert "Nothing to be done" in third.stdout + third.stderr and markers(directory) == after


def test_failed_member_is_reported_and_the_others_give_the_statistics(ensemble):
    cfg, directory = ensemble
    failing = {"FAKE_FAIL_DATA": "m002"}
    failed = snakemake(cfg, env=failing)
    assert failed.returncode != 0
    bad = run_dirs(directory)[2]
    assert f"run {bad} failed: exit status 2" in failed.stdout + failed.stderr
    assert set(markers(directory)) == {CASE, f"{CASE}-m001", f"{CASE}-m003"}
    assert not (directory / "summary.txt").exists()
    partial = snakemake(cfg, "--config", "score_completed_only=true", env=failing)
    assert partial.returncode == 0, partial.stderr
    assert f"2 of {MEMBERS} members completed" in (directory / "summary.txt").read_text()
