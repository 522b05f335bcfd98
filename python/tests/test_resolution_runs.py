"""Resolution tests through the generator and the program whose answer is
known: a uniform wind comes back uniform, and a pattern far larger than the
filters (two 180-degree halves, fast and slow, fixed in time) comes back
nearly whole, with the default answers of the demonstration and noise-free
observations. Each case is one command of tools/resolution_test.py."""
import csv
import os
import subprocess
import sys

import numpy as np

from scintomo import resolution
from scintomo.series import read_truth
from whole_runs import BUILD, MARKS, SOURCE

pytestmark = MARKS


def resolution_test(out, *settings):
    done = subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "resolution_test.py"), str(out),
                           "noise=no", *settings, "--build", BUILD], capture_output=True, text=True, timeout=1200)
    assert done.returncode == 0, done.stdout[-2000:] + done.stderr[-2000:]
    return done.stdout


def source_maps(out):
    """(latitudes, velocity maps, density maps) of every time step, within 60 degrees of the equator."""
    truth = read_truth(os.path.join(out, "data", "truth", "earth.txt"))
    vols = resolution.run_volumes(os.path.join(out, "run"))
    assert len(vols) > 20
    maps = [resolution.volume_maps(v, lambda xc: float(np.interp(xc, truth["xc"], truth["jd"]))) for v in vols]
    lat = maps[0][1]
    band = (lat >= -60.0) & (lat <= 60.0)
    return np.array([m[3][band] for m in maps]), np.array([m[4][band] for m in maps])


def test_a_uniform_wind_comes_back_uniform(tmp_path):
    out = tmp_path / "uniform"
    resolution_test(out, "pattern_dv=0", "pattern_dn=0")
    v, n = source_maps(out)
    ok_size = v.size
    # The mostly filled volumes keep a few holes at the last time steps,
    # where the sight lines end.
    v, n = v[np.isfinite(v)], n[np.isfinite(n)]
    assert v.size > 0.95 * ok_size and n.size > 0.95 * ok_size
    # The observed speeds of a uniform wind are not the wind's own (the sight
    # line sees the flow at an angle); the reconstruction undoes that to
    # within 2.5% at every point of every time step.
    assert np.all(np.abs(v - 450.0) < 0.025 * 450.0), (v.min(), v.max())
    # G-levels of 1 everywhere leave the density base as it is.
    assert np.all(np.abs(n / 5.0 - 1.0) < 0.01), (n.min(), n.max())


def test_a_pattern_far_larger_than_the_filters_comes_back_nearly_whole(tmp_path):
    out = tmp_path / "halves"
    text = resolution_test(out, "cell_lng=180", "cell_lat=180", "cell_days=0")
    assert "recovered fraction" in text
    with open(out / "resolution" / "table.csv") as f:
        rows = [r for r in csv.DictReader(f) if float(r["lat_min"]) >= -30.0 and float(r["lat_max"]) <= 30.0]
    assert len(rows) > 40
    fraction = np.median([float(r["velocity_fraction"]) for r in rows])
    r = np.median([float(r["velocity_r"]) for r in rows])
    density_r = np.median([float(r["density_r"]) for r in rows])
    # Only the two edges between the halves, blurred by the filters over a
    # few grid steps, are lost near the equator.
    assert fraction > 0.7 and r > 0.85 and density_r > 0.6, (fraction, r, density_r)
    for picture in ("resolution_maps.png", "resolution_time.png"):
        assert (out / "resolution" / picture).stat().st_size > 10000
