"""A tiny ensemble through the program: three members of the demonstration's
synthetic observations with two passes each. The program's readers take every
member record (in-situ counts as in the deterministic run, IPS counts short
by the share left out), the member files differ from the data only in the
redrawn columns, and the statistics come out for the Earth series."""
import glob
import os
import re

import numpy as np
import pytest

from scintomo import ensemble_runs as runs
from scintomo.ensemble import ensemble_statistics, read_series_statistics
from scintomo.members import LAYOUTS

REPO = os.environ.get("SCINTOMO_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ.get("SCINTOMO_BUILD_DIR", os.path.join(REPO, "build"))


def sanitized(build):
    cache = os.path.join(build, "CMakeCache.txt")
    return os.path.exists(cache) and "SCINTOMO_SANITIZE:BOOL=ON" in open(cache).read()


pytestmark = [
    pytest.mark.skipif(not all(os.path.exists(os.path.join(BUILD, p)) for p in ("scintomo", "scintomo_synth")),
                       reason="the program is not built"),
    pytest.mark.skipif(sanitized(BUILD), reason="whole runs of the program are left to the plain build"),
]


def counts(log_path):
    """IPS observations read per reader call and in-situ samples added, from a run's log."""
    text = open(log_path, errors="replace").read()
    ips = [int(n) for n in re.findall(r"(\d+) sources in ", text)]
    insitu = [int(n) for n in re.findall(r"in-situ (?:velocity|density) sources =\s*(\d+)", text)]
    return ips, insitu


def fixed_part(line, layout):
    """The line with the columns a member redraws blanked out."""
    chars = list(line)
    for col in (layout.velocity, layout.g_level, layout.density):
        if col is not None:
            chars[col.start:col.start + col.width] = " " * col.width
    return "".join(chars)


def is_subsequence(short, long):
    it = iter(long)
    return all(any(x == y for y in it) for x in short)


def test_tiny_ensemble_through_the_program(tmp_path):
    config = runs.load_config(os.path.join(REPO, "config", "ensemble.yaml"), {"members": 3, "jobs": 2})
    # Two passes keep the four runs short.
    config["answers"] = {**config["answers"], "Number of iterations?": 2}
    ens = str(tmp_path / "ensemble")
    runs.prepare(REPO, config, ens, BUILD)
    assert runs.run_all(config, ens, os.path.join(BUILD, "scintomo")) == []

    det_ips, det_insitu = counts(os.path.join(ens, "deterministic", "run", "scintomo.log"))
    assert det_ips and min(det_ips) > 100 and det_insitu and min(det_insitu) > 100
    leave_out = config["perturbation"]["leave_out"]
    for d in runs.member_dirs(ens, config):
        ips, insitu = counts(os.path.join(d, "run", "scintomo.log"))
        assert insitu == det_insitu
        share = np.array(ips) / np.array(det_ips)
        assert np.all(np.abs(share - (1 - leave_out)) < 0.05), share
        for spec in config["inputs"]:
            layout = LAYOUTS[spec["kind"]]
            for path in glob.glob(os.path.join(ens, "data", spec["files"])):
                member_file = os.path.join(d, "data", os.path.relpath(path, os.path.join(ens, "data")))
                base = [fixed_part(x, layout) for x in open(path).read().splitlines()]
                mine = [fixed_part(x, layout) for x in open(member_file).read().splitlines()]
                assert is_subsequence(mine, base), member_file
                assert len(mine) == len(base) or layout.ips

    written = ensemble_statistics([os.path.join(d, "run") for d in runs.member_dirs(ens, config)],
                                  str(tmp_path / "statistics"))
    earth = [p for p in written if os.path.basename(p).startswith("Ea_")]
    assert len(earth) == 1
    stats = read_series_statistics(earth[0])
    assert np.nanmax(stats["members"]) == 3
    inner = np.isfinite(stats["velocity_median"])
    assert np.all(stats["velocity_p05"][inner] <= stats["velocity_median"][inner])
    assert np.all(stats["velocity_median"][inner] <= stats["velocity_p95"][inner])
    assert np.nanmax(stats["velocity_p95"] - stats["velocity_p05"]) > 0     # members do differ
