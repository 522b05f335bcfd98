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
