"""A tiny ensemble through the workflow and the program: config/ensemble.yaml
with three members of the demonstration's synthetic observations and two
passes each. The program's readers take every member record (in-situ counts
as in the deterministic run, IPS counts short by the share left out), the
member files differ from the data only in the redrawn columns, and the
statistics come out for the Earth series and the volumes."""
import glob
import os
import re
import subprocess

import numpy as np

import yaml

from scintomo import ensemble_runs as ens
from scintomo.ensemble import read_series_statistics
from scintomo.ensemble_volumes import read_volume_statistics
from scintomo.members import LAYOUTS
from whole_runs import BUILD, MARKS, SOURCE as REPO

pytestmark = MARKS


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
    with open(os.path.join(REPO, "config", "ensemble.yaml")) as f:
        config = yaml.safe_load(f)
    config.update({"output": str(tmp_path), "members": 3, "nice": 0,
                   "program": os.path.join(BUILD, "scintomo"), "generator": os.path.join(BUILD, "scintomo_synth"),
                   "common_settings": {"Number of iterations?": 2}})     # two passes keep the four runs short
    path = tmp_path / "ensemble.yaml"
    path.write_text(yaml.safe_dump(config))
    done = subprocess.run(["snakemake", "-s", os.path.join(REPO, "workflow", "Snakefile"), "--configfile", str(path),
                           "--cores", "2"], capture_output=True, text=True, timeout=1800)
    assert done.returncode == 0, done.stderr[-3000:]
    cfg = ens.load(str(path), REPO)
    case = ens.cases(cfg)[0]
    directory = cfg["directory"]
    data = os.path.join(directory, "data", case["dataset"])

    det_ips, det_insitu = counts(os.path.join(directory, case["run_dir"], "scintomo.log"))
    assert det_ips and min(det_ips) > 100 and det_insitu and min(det_insitu) > 100
    leave_out = config["perturbation"]["leave_out"]
    for k, run in enumerate(case["member_run_dirs"], 1):
        ips, insitu = counts(os.path.join(directory, run, "scintomo.log"))
        assert insitu == det_insitu
        share = np.array(ips) / np.array(det_ips)
        assert np.all(np.abs(share - (1 - leave_out)) < 0.05), share
        for spec in config["inputs"]:
            layout = LAYOUTS[spec["kind"]]
            for original in glob.glob(os.path.join(data, spec["files"])):
                member_file = os.path.join(ens.member_data_dir(cfg, case["dataset"], k), os.path.relpath(original, data))
                base = [fixed_part(x, layout) for x in open(original).read().splitlines()]
                mine = [fixed_part(x, layout) for x in open(member_file).read().splitlines()]
                assert is_subsequence(mine, base), member_file
                assert len(mine) == len(base) or layout.ips

    result = os.path.join(directory, "results", case["configuration"], case["dataset"], case["case"])
    earth = glob.glob(os.path.join(result, "statistics", "Ea_*.csv"))
    assert len(earth) == 1
    stats = read_series_statistics(earth[0])
    assert np.nanmax(stats["members"]) == 3
    inner = np.isfinite(stats["velocity_median"])
    assert np.all(stats["velocity_p05"][inner] <= stats["velocity_median"][inner])
    assert np.all(stats["velocity_median"][inner] <= stats["velocity_p95"][inner])
    assert np.nanmax(stats["velocity_p95"] - stats["velocity_p05"]) > 0     # members do differ
    volumes = glob.glob(os.path.join(result, "statistics", "nv3*.nc"))
    assert volumes
    with read_volume_statistics(volumes[0]) as ds:
        assert int(ds.velocity_members.max()) == 3 and float(ds.velocity_std.max()) > 0
    assert glob.glob(os.path.join(result, "pictures", "earth_bands_Ea_*.png"))
    assert "against the truth" in open(os.path.join(directory, "summary.txt")).read()
