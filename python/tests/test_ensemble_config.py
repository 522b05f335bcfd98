"""An ensemble's configuration: the cases and the member runs of each, and
configurations refused before any run."""
import os

import pytest

from scintomo import ensemble_runs as ens
from scintomo.campaign import CampaignError

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def config(**changes):
    cfg = {"ensemble": "e", "output": "out", "program": "build/scintomo", "members": 2,
           "datasets": {"cr2070-s1": {"rotation": 2070, "seed": 1}},
           "configurations": {"a": {"answers": "config/answers/forecast_insitu.txt"}},
           "answer_ranges": {"Velocity spatial filter?": [12, 16]},
           "inputs": [{"kind": "ace_l2", "files": "insitu/swace_????.hravg"}],
           "data": {"DAT": "{data}"}}
    cfg.update(changes)
    return ens.load_dict(cfg, ROOT)


def test_cases_and_member_runs():
    rotation = ens.cases(config())
    assert [(c["case"], c["rotation"], c["mjd"]) for c in rotation] == [("cr-2070", 2070, None)]
    assert rotation[0]["member_run_dirs"] == ["runs/a/cr2070-s1/cr-2070-m001", "runs/a/cr2070-s1/cr-2070-m002"]
    forecasts = ens.cases(config(forecasts={"mjd": [54600, 54601, 1]}))
    assert [c["run_dir"] for c in forecasts] == ["runs/a/cr2070-s1/fc-54600", "runs/a/cr2070-s1/fc-54601"]
    assert ens.MEMBER_RUN.match("fc-54600-m002")["member"] == "002" and not ens.MEMBER_RUN.match("fc-54600")
    assert ens.member_data_dir(config(), "cr2070-s1", 2) == os.path.join(ROOT, "out", "e", "members", "cr2070-s1",
                                                                         "m002")


@pytest.mark.parametrize("changes, message", [
    ({"answer_ranges": {"Use in-situ velocity in the 3D reconstructions?": [0, 1]}}, "cannot be drawn"),
    ({"answer_ranges": {"Number of passes?": [1, 2]}}, "do not answer 'Number of passes"),
    ({"answer_ranges": {"Velocity spatial filter?": [16, 12]}}, "not \\[low, high\\]"),
    ({"perturbation": {"velocity_scatter": 0.1}}, "unknown perturbation settings"),
    ({"inputs": [{"kind": "voyager", "files": "x"}]}, "needs a kind"),
    ({"datasets": {"ips": {"dir": "/data/ips"}}}, "a rotation, or forecasts"),
    ({"members": 0}, "between 1 and 999"),
])
def test_configurations_refused_before_any_run(changes, message):
    with pytest.raises(CampaignError, match=message):
        config(**changes)
