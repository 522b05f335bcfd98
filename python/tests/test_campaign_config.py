"""A campaign's configuration: names that become directories, the forecast
days of synthetic winds and of observed data, the runs and their settings."""
import pytest

from scintomo import campaign as cmp


def config(**changes):
    cfg = {"campaign": "c", "output": "out", "program": "build/scintomo",
           "datasets": {"cr2070-s1": {"rotation": 2070, "seed": 1}},
           "configurations": {"a": {"answers": "config/answers/forecast_insitu.txt",
                                    "set": {"Velocity spatial filter?": 10}}},
           "common_settings": {"Number of iterations?": 4, "Velocity spatial filter?": 12},
           "forecasts": {"days_from_rotation_start": [16, 20, 2]},
           "data": {"DAT": "{data}"}}
    cfg.update(changes)
    return cmp.load_dict(cfg, "/repo")


def test_runs_paths_and_settings():
    cfg = config()
    # Rotation 2070 starts on MJD 54599.6 (the generator's truth: JD 2454600.08).
    assert cmp.carrington_start_mjd(2070) == pytest.approx(54599.58, abs=0.2)
    assert [r["run_dir"] for r in cmp.runs(cfg)] == [f"runs/a/cr2070-s1/fc-{d}" for d in (54615, 54617, 54619)]
    assert cfg["directory"] == "/repo/out/c" and cfg["program"] == "/repo/build/scintomo"
    assert cmp.expand(cfg, "DAT", "cr2070-s1") == "/repo/out/c/data/cr2070-s1"
    assert cmp.settings(cfg, "a") == {"Number of iterations?": 4, "Velocity spatial filter?": 10}
    observed = config(datasets={"ips": {"dir": "/data/ips"}}, forecasts={"mjd": [54600, 54601, 1]})
    assert not cmp.is_synthetic(observed, "ips") and cmp.expand(observed, "DAT", "ips") == "/data/ips"
    assert [r["mjd"] for r in cmp.runs(observed)] == [54600, 54601]
    observed["configurations"]["a"]["forecasts"] = {"mjd": [54601, 54601, 1]}
    assert [r["mjd"] for r in cmp.runs(observed)] == [54601]


@pytest.mark.parametrize("words", [{"rotations": "2070-2073", "seed": 4}, {"first": 2070, "count": 4}])
def test_forecast_days_of_a_span_count_from_its_first_rotation(words):
    span = config(datasets={"span": words})
    assert [r["mjd"] for r in cmp.runs(span)] == [54615, 54617, 54619]


def test_forecast_days_of_a_wind_without_rotation_are_refused():
    with pytest.raises(cmp.CampaignError, match="data set w: days_from_rotation_start needs its rotation"):
        cmp.runs(config(datasets={"w": {"seed": 4}}))


@pytest.mark.parametrize("changes, message", [
    ({"campaign": "../elsewhere"}, "campaign name"),
    ({"configurations": {"a b": {"answers": "x.txt"}}}, "configuration name"),
    ({"datasets": {"": {"rotation": 2070}}}, "data set name"),
])
def test_names_that_would_leave_the_campaign_directory_are_refused(changes, message):
    with pytest.raises(cmp.CampaignError, match=message):
        config(**changes)


def test_missing_keys_are_named():
    cfg = config()
    del cfg["forecasts"]
    with pytest.raises(cmp.CampaignError, match="'forecasts' is missing"):
        cmp.load_dict(cfg, "/repo")


@pytest.mark.parametrize("name", ["campaign.yaml", "ci.yaml", "tuning.yaml"])
def test_shipped_campaigns_have_recurrence_at_every_lead(name):
    """Every forecast of the shipped synthetic campaigns has the observed wind
    one rotation before its first lead (the generator's observations start 16
    days before the first rotation), and its base answers exist."""
    import math
    import os
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    cfg = cmp.load(os.path.join(root, "config", name), root)
    runs = cmp.runs(cfg)
    assert runs
    first_lead = cfg["scoring"]["leads"][0]
    for run in runs:
        data_start = math.floor(cmp.carrington_start_mjd(cmp.first_rotation(cfg, run["dataset"]))) - 16
        assert run["mjd"] + first_lead - 27.2753 >= data_start, run["run_dir"]
        assert os.path.exists(cfg["configurations"][run["configuration"]]["answers"])
