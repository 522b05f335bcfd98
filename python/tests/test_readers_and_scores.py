"""The package's readers on small hand-made products, and the scores on
series whose answer is known."""
import math

import numpy as np
import pytest

from scintomo.scores import score_series, scores
from scintomo.series import julian_day, read_series
from scintomo.volumes import read_volume


def write_volume(path, nlng=3, nlat=2, nrad=2, shift=0.0):
    """A volume whose value at (l, j, k) is 100 l + 10 j + k (1-based) plus
    shift, density the same plus 0.5, and one bad value at (2, 1, 1) of the
    velocity."""
    lines = [f"; {path.name}", "; Bad value flag: -9999.9990",
             f"; Dimensions (nLng,nLat,nRad,nTim):{nlng:5d}{nlat:5d}{nrad:5d}    1",
             "; Carrington time: 2070 .5000", "; Carrington offset: 0", "; Universal time: 2008:128:12:00:00.000",
             "; Carrington limits of array (start/end): 2069.0000 2072.0000",
             "; Radial reference distance (AU): 0.1000", "; Radial resolution (AU): 0.1000"]
    for add in (0.0, 0.5):
        for k in range(1, nrad + 1):
            for j in range(1, nlat + 1):
                row = []
                for lng in range(1, nlng + 1):
                    value = 100 * lng + 10 * j + k + add + shift
                    if add == 0.0 and (lng, j, k) == (2, 1, 1):
                        value = -9999.999
                    row.append(f"{value:10.4f}")
                lines.append("".join(row))
    path.write_text("\n".join(lines) + "\n")


def test_volume_layout_first_index_fastest_and_bad_values_nan(tmp_path):
    path = tmp_path / "nv3d2070.5000_00001"
    write_volume(path)
    vol = read_volume(str(path))
    assert vol.dims == (3, 2, 2, 1)
    assert vol.velocity[2, 1, 1] == pytest.approx(322.0)      # l=3, j=2, k=2
    assert vol.density[0, 1, 0] == pytest.approx(121.5)       # l=1, j=2, k=1
    assert math.isnan(vol.velocity[1, 0, 0])
    assert not np.isnan(vol.density).any()
    assert vol.carrington_time() == pytest.approx(2070.5)
    assert vol.distances() == pytest.approx([0.1, 0.2])
    assert vol.carrington()[0] == pytest.approx(2072.0)        # index 1 is the latest


def test_series_times_and_scores_against_a_known_truth(tmp_path):
    path = tmp_path / "Ea_2070.000"
    rows = ["; Ea_2070.000 created on 2026/12/13 12:00:00"]
    for hour, vel in ((0.0, 400.0), (6.0, 500.0), (12.0, -9999.999)):
        rows.append(f"{2008:5d}{128:4d}{hour:7.2f}{1.0:7.3f}{-1.5:7.2f}{215.5:9.3f}{5.0:9.3f}{vel:9.3f}")
    path.write_text("\n".join(rows) + "\n")
    series = read_series(str(path))
    assert series.shape == (3, 6)
    assert series[1, 0] == pytest.approx(julian_day(2008, 128, 6.0))
    assert julian_day(2000, 1, 12.0) == pytest.approx(2451545.0)
    # The truth is 10 km/s slower everywhere: r 1, MAE 10; the missing point is left out.
    truth = {"jd": series[:, 0], "velocity": np.array([390.0, 490.0, 0.0]),
             "density": np.array([5.0, 5.0, 5.0])}
    n, r, mae, rms = score_series(truth, series)["velocity"]
    assert (n, mae, rms) == (2, pytest.approx(10.0), pytest.approx(10.0))
    assert r == pytest.approx(1.0)
    assert math.isnan(score_series(truth, series)["density"][1])   # no spread, no r
    assert scores(np.array([1.0]), np.array([1.0]))[0] == 1
