"""The campaign workflow (workflow/Snakefile) as a user runs it, with a
stand-in for the program (fixtures/fake_scintomo.py) on a small observed
data set: every run made in its own directory and scored; a failed run
reported with its log while the others go on; a missing input file stopping
the campaign before any run; a campaign started again making only what is
missing, and a second start while the first runs refused."""
import os
import subprocess
import time

import pandas as pd
import pytest
import yaml

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FAKE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "fake_scintomo.py")
DAYS = [54600, 54601, 54602]
CONFIGS = ["ips+insitu", "ips-only"]


def write_ace_level2(path, first_mjd, last_mjd):
    """Hourly ACE level 2 records of a wind rising 0.5 km/s a day, 5 cm^-3."""
    import datetime
    lines = []
    for h in range((last_mjd - first_mjd) * 24):
        t = datetime.datetime(1858, 11, 17) + datetime.timedelta(days=first_mjd, hours=h)
        v = 400.0 + 0.5 * h / 24.0
        lines.append(f"{t.year:4d}{t.timetuple().tm_yday:4d}{t.hour:4d}{'':10}{5.0:12.4E}{'':24}{v:12.4E}")
    path.write_text("\n".join(lines) + "\n")


@pytest.fixture
def campaign(tmp_path):
    """Writes a configuration; returns (path of the configuration, campaign directory)."""
    data = tmp_path / "observed"
    (data / "insitu").mkdir(parents=True)
    write_ace_level2(data / "insitu" / "swace_2008.hravg", 54560, 54612)
    cfg = {
        "campaign": "test", "output": str(tmp_path / "out"), "program": FAKE, "nice": 0,
        "datasets": {"observed": {"dir": str(data)}},
        "data": {"DAT": "{data}", "words": ["swace={data}/insitu/swace_????.hravg"],
                 "observed": "{data}/insitu/swace_????.hravg",
                 "reference": "{data}/insitu/swace_????.hravg", "reference_format": "ace_level2"},
        "forecasts": {"mjd": [DAYS[0], DAYS[-1], 1]},
        "configurations": {c: {"answers": f"config/answers/forecast_{'insitu' if 'insitu' in c else 'ips_only'}.txt"}
                           for c in CONFIGS},
        "common_settings": {"Number of iterations?": 2},
        "scoring": {"leads": [-2, 4, 1]},
    }
    path = tmp_path / "campaign.yaml"
    path.write_text(yaml.safe_dump(cfg))
    return path, tmp_path / "out" / "test"


def snakemake(cfg_path, *extra, env=None, background=False):
    cmd = ["snakemake", "-s", os.path.join(ROOT, "workflow", "Snakefile"), "--configfile", str(cfg_path),
           "--cores", "2", "--keep-going", *extra]
    e = dict(os.environ, **(env or {}))
    if background:
        return subprocess.Popen(cmd, env=e, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return subprocess.run(cmd, env=e, capture_output=True, text=True, timeout=300)


def run_dir(directory, config, mjd):
    return directory / "runs" / config / "observed" / f"fc-{mjd}"


def markers(directory):
    return {(c, d): os.stat(run_dir(directory, c, d) / "complete").st_mtime_ns
            for c in CONFIGS for d in DAYS if (run_dir(directory, c, d) / "complete").exists()}


def test_campaign_runs_scores_and_a_restart_makes_only_what_is_missing(campaign):
    cfg, directory = campaign
    done = snakemake(cfg)
    assert done.returncode == 0, done.stderr
    rd = run_dir(directory, "ips-only", 54601)
    answers = (rd / "answers.txt").read_text().splitlines()
    assert answers[0] == "yes" and "54601" in answers and answers[2] == "2"
    assert len(list((rd / "products").glob("Ea_*"))) == 1 and not (rd / "products.partial").exists()
    assert "program successfully completed" in (rd / "scintomo.log").read_text()
    table = pd.read_csv(directory / "scores" / "lead_time.csv")
    v = table[(table.quantity == "velocity") & (table.lead_from == 1)].set_index("configuration")
    assert v.loc["ips-only", "forecasts"] == 3
    # 410 km/s against a wind of 400 + 0.5 (MJD - 54560) km/s.
    assert v.loc["ips-only", "bias"] == pytest.approx(410 - (400 + 0.5 * (54601 + 1.5 - 54560)), abs=0.3)
    assert v.loc["27-day recurrence", "bias"] == pytest.approx(-0.5 * 27.2753, abs=0.01)
    assert (directory / "scores" / "lead_time_mae.png").stat().st_size > 10000

    # A run killed half-way: no marker, partial products. Only it is made again.
    before = markers(directory)
    (run_dir(directory, "ips+insitu", 54600) / "complete").unlink()
    (run_dir(directory, "ips+insitu", 54600) / "products.partial").mkdir()
    again = snakemake(cfg)
    assert again.returncode == 0, again.stderr
    after = markers(directory)
    assert [k for k in before if before[k] != after[k]] == [("ips+insitu", 54600)]
    assert not (run_dir(directory, "ips+insitu", 54600) / "products.partial").exists()
    third = snakemake(cfg)
    assert "Nothing to be done" in third.stdout + third.stderr and markers(directory) == after


def test_failed_run_is_reported_with_its_log_and_the_others_go_on(campaign):
    cfg, directory = campaign
    failed = snakemake(cfg, env={"FAKE_FAIL_MJD": "54601"})
    assert failed.returncode != 0
    out = failed.stdout + failed.stderr
    bad = run_dir(directory, "ips-only", 54601)
    assert f"run {bad} failed: exit status 2" in out and "no velocity IPS data" in out
    assert str(bad / "scintomo.log") in out
    assert set(markers(directory)) == {(c, d) for c in CONFIGS for d in (54600, 54602)}
    assert not (directory / "scores" / "lead_time.csv").exists()
    # The completed runs can be scored on their own; the missing ones are named.
    partial = snakemake(cfg, "--config", "score_completed_only=true", env={"FAKE_FAIL_MJD": "54601"})
    assert partial.returncode == 0, partial.stderr
    assert "2 runs not complete" in partial.stdout and str(bad.relative_to(directory)) in partial.stdout
    # Once the cause is gone, a restart makes the failed runs and the full score.
    fixed = snakemake(cfg)
    assert fixed.returncode == 0 and len(markers(directory)) == 6
    assert "6 forecasts scored" in (directory / "scores" / "lead_time.txt").read_text()


@pytest.mark.parametrize("broken", ["observed", "answers"])
def test_missing_input_file_stops_the_campaign_before_any_run(campaign, broken):
    cfg_path, directory = campaign
    cfg = yaml.safe_load(cfg_path.read_text())
    if broken == "observed":
        cfg["data"]["observed"] = cfg["data"]["observed"].replace("swace_", "nosuch_")
        missing = "nosuch_????.hravg"
    else:
        cfg["configurations"]["ips-only"]["answers"] = "config/answers/nosuch.txt"
        missing = "config/answers/nosuch.txt"
    cfg_path.write_text(yaml.safe_dump(cfg))
    result = snakemake(cfg_path)
    assert result.returncode != 0
    assert "MissingInputException" in result.stderr and missing in result.stderr
    assert not (directory / "runs").exists()


def test_second_start_while_the_first_runs_is_refused(campaign):
    cfg, directory = campaign
    first = snakemake(cfg, env={"FAKE_SLEEP": "4"}, background=True)
    try:
        deadline = time.time() + 60
        while not list(directory.glob("runs/*/observed/*/products.partial")) and time.time() < deadline:
            time.sleep(0.2)
        second = snakemake(cfg)
        assert second.returncode != 0
        assert "Directory cannot be locked" in second.stdout + second.stderr
    finally:
        out, _ = first.communicate(timeout=300)
    assert first.returncode == 0, out
    assert len(markers(directory)) == 6
