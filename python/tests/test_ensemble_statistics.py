"""Ensemble statistics on members made by hand, whose percentiles, fast-wind
probabilities, means and deviations are known; and the calibration figures
of bands whose coverage is known."""
import math
import os

import numpy as np
import pytest

from scintomo.calibration import band_calibration
from scintomo.convert import write_volume_series
from scintomo.ensemble import (ensemble_statistics, iso_time, read_series_statistics, series_statistics,
                               stack_series)
from scintomo.ensemble_pictures import band_picture
from scintomo.ensemble_volumes import read_volume_statistics
from scintomo.series import julian_day, read_series
from test_readers_and_scores import write_volume


def write_series(path, rows):
    """A body series of (hour of 2008 day 128, density, velocity) rows."""
    lines = [f"; {path.name} created on 2026/12/13 12:00:00"]
    for hour, dens, vel in rows:
        lines.append(f"{2008:5d}{128:4d}{hour:7.2f}{1.0:7.3f}{-1.5:7.2f}{215.5:9.3f}{dens:9.3f}{vel:9.3f}")
    path.write_text("\n".join(lines) + "\n")


def member_runs(tmp_path):
    """Five members: velocity 400, 500, ... 800 km/s and density 1 ... 5 at
    hours 0 and 6; at hour 12 the first member has no value and the others
    give 300 km/s; member 5 alone has hour 18."""
    dirs = []
    for m in range(5):
        d = tmp_path / f"m{m + 1:03d}" / "run"
        d.mkdir(parents=True)
        rows = [(0.0, 1.0 + m, 400.0 + 100 * m), (6.0, 1.0 + m, 400.0 + 100 * m),
                (12.0, 2.0, -9999.999 if m == 0 else 300.0)]
        if m == 4:
            rows.append((18.0, 7.0, 900.0))
        write_series(d / "Ea_2070.500", rows)
        write_volume(d / "nv3f2070.5000_00001", shift=10.0 * m)
        dirs.append(str(d))
    return dirs


def test_percentiles_and_fast_wind_of_known_members(tmp_path):
    dirs = member_runs(tmp_path)
    stats = series_statistics([read_series(f"{d}/Ea_2070.500") for d in dirs], threshold=500.0)
    assert stats["jd"] == pytest.approx([julian_day(2008, 128, h) for h in (0, 6, 12, 18)])
    assert list(stats["members"]) == [5, 5, 4, 1]
    # Linear interpolation between order statistics of 400 ... 800.
    assert stats["velocity"][:, 0] == pytest.approx([420, 500, 600, 700, 780])
    assert stats["density"][:, 1] == pytest.approx([1.2, 2, 3, 4, 4.8])
    assert stats["velocity"][:, 2] == pytest.approx([300] * 5)        # the missing value is left out
    assert stats["velocity"][:, 3] == pytest.approx([900] * 5)
    # 500 km/s is not above 500: 3 of 5; none of the four at hour 12; the one at hour 18.
    assert list(stats["p_fast"]) == pytest.approx([0.6, 0.6, 0.0, 1.0])


def test_statistics_files_read_back(tmp_path):
    dirs = member_runs(tmp_path)
    out = tmp_path / "statistics"
    written = ensemble_statistics(dirs, str(out), threshold=650.0)
    assert sorted(p.split("/")[-1] for p in written) == ["Ea_2070.500.csv", "nv3f2070.5000_00001.nc"]
    csv = read_series_statistics(str(out / "Ea_2070.500.csv"))
    assert str(csv["time"][1]) == "2008-05-07T06:00:00"
    assert open(out / "Ea_2070.500.csv").read().splitlines()[1].startswith("2008-05-07T00:00:00Z,5,420.00,")
    assert csv["velocity_median"] == pytest.approx([600, 600, 300, 900])
    assert csv["p_velocity_above_650"] == pytest.approx([0.4, 0.4, 0.0, 1.0])
    with read_volume_statistics(str(out / "nv3f2070.5000_00001.nc")) as ds:
        assert ds.attrs["Conventions"] == "CF-1.8" and int(ds.attrs["ensemble_members"]) == 5
        assert ds.velocity_std.attrs["units"] == "km s-1" and ds.density_mean.attrs["units"] == "cm-3"
        assert str(ds.time.values[0]).startswith("2008-05-07T12:00")
        assert ds.distance.values == pytest.approx([0.1, 0.2])
        vol = ds.isel(time=0)
        # Members shifted by 0, 10, 20, 30, 40: mean +20, deviation sqrt(200);
        # the point bad in every member is a fill value (NaN). Axes (distance,
        # latitude, longitude): (k, j, l) of the volume files.
        assert float(vol.velocity_mean[1, 1, 2]) == pytest.approx(322.0 + 20.0)
        assert float(vol.velocity_std[1, 1, 2]) == pytest.approx(math.sqrt(200.0), rel=1e-6)
        assert float(vol.density_mean[0, 1, 0]) == pytest.approx(121.5 + 20.0)
        assert math.isnan(float(vol.velocity_mean[0, 0, 1])) and int(vol.velocity_members[0, 0, 1]) == 0
        assert int(vol.density_members[0, 0, 1]) == 5
    with pytest.raises(FileExistsError):       # statistics are never written over
        ensemble_statistics(dirs, str(out))


def test_members_with_netcdf_volume_series_give_the_same_statistics(tmp_path):
    text_dirs = member_runs(tmp_path / "text")
    nc_dirs = []
    for d in text_dirs:
        nc = tmp_path / "netcdf" / os.path.relpath(d, tmp_path / "text")
        nc.mkdir(parents=True)
        write_volume_series([os.path.join(d, "nv3f2070.5000_00001")], str(nc))
        nc_dirs.append(str(nc))
    for dirs, out in ((text_dirs, "from_text"), (nc_dirs, "from_netcdf")):
        ensemble_statistics(dirs, str(tmp_path / out))
    with read_volume_statistics(str(tmp_path / "from_text" / "nv3f2070.5000_00001.nc")) as a, \
            read_volume_statistics(str(tmp_path / "from_netcdf" / "nv3f2070.5000_00001.nc")) as b:
        for name in ("velocity_mean", "velocity_std", "density_mean", "velocity_members", "time", "longitude"):
            np.testing.assert_array_equal(a[name].values, b[name].values)


def test_iso_times_and_member_alignment():
    assert iso_time(2451545.0) == "2000-01-01T12:00:00Z"
    assert iso_time(julian_day(2008, 128, 6.0)) == "2008-05-07T06:00:00Z"
    a = np.array([[2454593.5, 1, 0, 0, 5.0, 400.0]])
    b = np.array([[2454593.5 + 1e-7, 1, 0, 0, 6.0, 410.0], [2454593.75, 1, 0, 0, 7.0, 420.0]])
    jd, vel, den = stack_series([a, b])
    assert jd.size == 2                         # times a fraction of a second apart are the same time
    assert np.isnan(vel[0, 1]) and vel[1, 1] == 420.0


def test_calibration_of_bands_with_known_coverage():
    # Members drawn from N(truth + 0, 10^2): the truth lies in the 5-95 band
    # about 90% of the time and the spread matches the error; members drawn
    # with a tenth of the scatter of the error give too narrow bands.
    rng = np.random.default_rng(3)
    jd = 2454593.5 + np.arange(400) / 24.0
    truth = {"jd": jd, "velocity": 450.0 + 100 * np.sin(jd), "density": np.full(jd.size, 5.0)}
    center = truth["velocity"] + 10.0 * rng.standard_normal(jd.size)

    def members(scatter):
        return [np.column_stack([jd, np.ones(jd.size), np.zeros(jd.size), np.zeros(jd.size),
                                 np.full(jd.size, 5.0), center + scatter * rng.standard_normal(jd.size)])
                for _ in range(200)]

    good = band_calibration(series_statistics(members(10.0)), truth, "velocity")
    assert good["n"] == 400
    assert good["inside_90"] == pytest.approx(0.9 * 0.93, abs=0.06)   # median itself scatters a little
    assert good["spread_error_ratio"] == pytest.approx(1.0, abs=0.15)
    narrow = band_calibration(series_statistics(members(1.0)), truth, "velocity")
    assert narrow["inside_90"] < 0.3 and narrow["inside_50"] < 0.15
    assert narrow["spread_error_ratio"] > 5


def test_band_picture_is_drawn(tmp_path):
    dirs = member_runs(tmp_path)
    stats = series_statistics([read_series(f"{d}/Ea_2070.500") for d in dirs])
    truth = {"jd": stats["jd"], "velocity": np.full(4, 500.0), "density": np.full(4, 3.0)}
    out = tmp_path / "bands.png"
    band_picture(stats, str(out), read_series(f"{dirs[0]}/Ea_2070.500"), truth)
    assert out.stat().st_size > 10000
