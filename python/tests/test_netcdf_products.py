"""A whole run of the program with the word netcdf=yes on the bundled example
data (Nagoya 2008, WSO magnetic maps), one pass, every kind of volume series
asked for: each netCDF series opened with xarray holds the values of the text
volumes of the same run, on the right coordinates and with the right units;
the CSV body series agree with the text series; no partial file remains.
The converter of older runs' text products makes the same files."""
import glob
import os
import re
import shutil
import subprocess
import sys

import numpy as np
import pytest

from scintomo.netcdf import read_series_csv, series_files, universal_time_days
from scintomo.series import read_series
from scintomo.volumes import read_volume

xr = pytest.importorskip("xarray")
pd = pytest.importorskip("pandas")

BUILD = os.environ.get("SCINTOMO_BUILD_DIR", "")
SOURCE = os.environ.get("SCINTOMO_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
EXE = os.path.join(BUILD, "scintomo")
KINDS = ("nv3d", "nv3f", "nv3h", "nv3o", "nv3b", "er1_", "er2_", "wsoo")


def sanitizer_build():
    cache = os.path.join(BUILD, "CMakeCache.txt")
    return os.path.exists(cache) and "SCINTOMO_SANITIZE:BOOL=ON" in open(cache).read()


def answers():
    """The magnetic example with one pass and every volume series: error
    volumes, volumes with holes and mostly filled (no intermediate times),
    high resolution (source surface to 0.2 AU), completely filled and the
    high-resolution base (0.2 AU)."""
    lines = open(os.path.join(SOURCE, "examples", "magnetic_wso.txt")).read().splitlines()
    assert lines[1] == "18" and len(lines) == 89
    lines[1] = "0"
    outputs = ["yes",                        # three D error files
               "yes", "0", "no",             # with holes, no intermediate times, no 1/r
               "yes", "0", "no",             # mostly filled
               "yes", "", "0.2", "no", "no",  # high resolution: heights, no error limits
               "yes",                        # completely filled
               "yes", "0.2", "no", "no"]     # high-resolution base
    return lines[:65] + outputs + lines[71:]


@pytest.fixture(scope="module")
def run(tmp_path_factory):
    if not BUILD or not os.path.isfile(EXE) or not os.access(EXE, os.X_OK):
        pytest.skip("the program is not built (SCINTOMO_BUILD_DIR)")
    if sanitizer_build():
        pytest.skip("whole run: minutes under the sanitizers")
    work = tmp_path_factory.mktemp("netcdf_run")
    (work / "answers.txt").write_text("\n".join(answers()) + "\n")
    data = os.path.join(SOURCE, "examples", "data")
    with open(work / "answers.txt") as stdin, open(work / "log.txt", "w") as log:
        status = subprocess.run([EXE, "wso=" + os.path.join(data, "wso", "wso*.dat"), "netcdf=yes"], cwd=work,
                                stdin=stdin, stdout=log, stderr=subprocess.STDOUT,
                                env=dict(os.environ, DAT=data)).returncode
    assert status == 1, (work / "log.txt").read_text()[-3000:]
    return work


def text_volumes(run_dir, prefix):
    # Named by their Carrington time: in the order of time.
    return sorted(p for p in glob.glob(os.path.join(run_dir, prefix + "*"))
                  if not p.endswith((".nc", ".part", ".csv")))


def test_every_series_holds_the_text_volumes_on_its_coordinates(run):
    assert not glob.glob(os.path.join(run, "*.part"))
    for prefix in KINDS:
        texts = text_volumes(run, prefix)
        assert texts, prefix
        files = series_files(run, prefix)
        assert [os.path.basename(f) for f in files] == [os.path.basename(texts[0]) + ".nc"]
        with xr.open_dataset(files[0]) as ds:
            assert ds.attrs["Conventions"].startswith("CF-")
            assert "Carrington" in ds.attrs["coordinate_frame"]
            assert re.search(r"^Output 3D files with holes\?.* -> yes$", ds.attrs["dialog"], re.M)
            assert "netcdf=yes" in ds.attrs["command_line"]
            assert ds.encoding["unlimited_dims"] == {"time"}
            assert ds.distance.attrs["units"] == "AU" and ds.latitude.attrs["units"] == "degrees"
            assert ds.longitude.attrs["units"] == "degrees"
            names = [v for v in ds.data_vars if ds[v].dims == ("time", "distance", "latitude", "longitude")]
            assert len(names) == 2
            if prefix.startswith("nv3"):
                assert names == ["velocity", "density"]
                assert ds.velocity.attrs["units"] == "km s-1" and ds.density.attrs["units"] == "cm-3"
            assert ds.sizes["time"] == len(texts)
            for name in names:
                enc = ds[name].encoding
                assert enc["dtype"] == np.float32 and enc["zlib"] and enc["shuffle"]
                assert enc["chunksizes"] == (1,) + ds[name].shape[1:]
                assert enc["_FillValue"] == pytest.approx(-1.7014117e38, rel=1e-6)
            # The first, a middle and the last volume (reading all takes minutes).
            for i in sorted({0, len(texts) // 2, len(texts) - 1}):
                path = texts[i]
                vol = read_volume(path)
                assert ds.distance.values == pytest.approx(vol.distances(), abs=1e-5)
                assert ds.latitude.values == pytest.approx(vol.latitudes(), abs=1e-5)
                assert ds.carrington_variable.values == pytest.approx(vol.carrington(), abs=1e-4)
                lng = 360.0 * (1.0 - (vol.carrington() - np.floor(vol.carrington())))
                assert np.mod(ds.longitude.values, 360.0) == pytest.approx(np.mod(lng, 360.0), abs=1e-3)
                assert np.all(np.diff(ds.longitude.values) > 0)
                one = ds.isel(time=i)
                assert float(one.carrington_time) == pytest.approx(vol.carrington_time(), abs=1e-4)
                days = (one.time.values - np.datetime64("2000-01-01T00:00:00")) / np.timedelta64(1, "D")
                assert days == pytest.approx(universal_time_days(vol.header["Universal time"]), abs=1e-5)
                for name, text in zip(names, (vol.velocity, vol.density)):
                    got = one[name].values.transpose()          # (longitude, latitude, distance)
                    assert np.array_equal(np.isnan(got), np.isnan(text)), (prefix, name, path)
                    ok = ~np.isnan(text)
                    assert np.max(np.abs(got[ok] - text[ok]), initial=0.0) <= 5.1e-5, (prefix, name, path)
                if vol.velocity_map is not None and prefix.startswith("nv3"):
                    assert np.allclose(one.velocity_source_surface.values.T, vol.velocity_map, atol=5.1e-5,
                                       equal_nan=True)


def test_bad_values_are_the_fill_value_in_the_file(run):
    """The text has the flag value where the volumes with holes have none:
    the raw file holds the program's bad value there, xarray reads NaN."""
    path = series_files(run, "nv3d")[0]
    text = read_volume(text_volumes(run, "nv3d")[0])
    assert np.isnan(text.density).any()
    with xr.open_dataset(path, mask_and_scale=False) as raw:
        values = raw.density.isel(time=0).values.transpose()
    assert np.all(values[np.isnan(text.density)] == np.float32(-1.7014117e38))


def test_csv_series_agree_with_the_text_series(run):
    texts = sorted(p for p in glob.glob(os.path.join(run, "??_*")) if not p.endswith((".csv", ".nc", ".part")))
    assert len(texts) > 10
    magnetic = 0
    for path in texts:
        text = read_series(path)
        table = pd.read_csv(path + ".csv")
        assert list(table.columns[:6]) == ["time_utc", "distance_au", "latitude_deg", "carrington_longitude_deg",
                                           "density_cm-3", "velocity_km_s-1"]
        magnetic += "radial_field_r2_nT_AU2" in table.columns
        csv = read_series_csv(path + ".csv")
        assert csv.shape == text.shape, path
        assert np.all(np.abs(csv[:, 0] - text[:, 0]) * 86400.0 <= 4.0)   # text hours to 3 decimals
        assert np.array_equal(csv[:, 1:], text[:, 1:]), path
        assert table["time_utc"].str.match(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$").all()
    assert magnetic > 0


def test_converter_makes_the_same_series_from_the_text_products(run, tmp_path):
    """The converter of older runs, on the text products only, gives files
    with the same variables, coordinates and values as the program's own."""
    old = tmp_path / "old"
    old.mkdir()
    for path in glob.glob(os.path.join(run, "*")):
        if not path.endswith((".nc", ".csv", ".part", "log.txt", "answers.txt")):
            shutil.copy(path, old)
    tool = os.path.join(SOURCE, "tools", "convert_products.py")
    done = subprocess.run([sys.executable, tool, str(old)], capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr
    for prefix in ("nv3d", "nv3h", "wsoo"):
        mine = series_files(old, prefix)
        theirs = series_files(run, prefix)
        assert [os.path.basename(p) for p in mine] == [os.path.basename(p) for p in theirs]
        with xr.open_dataset(mine[0]) as a, xr.open_dataset(theirs[0]) as b:
            assert set(a.data_vars) == set(b.data_vars)
            assert a.time.values.tolist() == b.time.values.tolist()
            for name in b.data_vars:
                assert a[name].attrs["units"] == b[name].attrs["units"]
                assert np.allclose(a[name].values, b[name].values, atol=5.1e-5, equal_nan=True), name
            for coord in ("distance", "latitude", "longitude", "carrington_variable"):
                assert np.allclose(a[coord].values, b[coord].values, atol=1e-4), coord
    earth = sorted(glob.glob(os.path.join(old, "Ea_*.csv")))
    assert earth and open(earth[0]).read() == open(os.path.join(run, os.path.basename(earth[0]))).read()
    # A second conversion writes nothing over the first.
    again = subprocess.run([sys.executable, tool, str(old)], capture_output=True, text=True)
    assert again.returncode == 2 and "exists" in again.stdout + again.stderr


def test_a_converted_series_reads_back_as_the_text_volume(tmp_path):
    """Without the program: a hand-made text volume, converted, read back by
    the package's volume reader from the netCDF file."""
    from scintomo.convert import convert_run
    from test_readers_and_scores import write_volume
    path = tmp_path / "nv3d2070.5000_00001"
    write_volume(path)
    path.write_text(path.read_text().replace("; Carrington offset: 0",
                                             "; Carrington offset: 0\n; Universal time: 2008:123:04:05:06.000"))
    assert convert_run(str(tmp_path), say=lambda _: None) == 0
    text, nc = read_volume(str(path)), read_volume(str(path) + ".nc")
    for a, b in ((text.velocity, nc.velocity), (text.density, nc.density)):
        assert np.array_equal(np.isnan(a), np.isnan(b))
        assert np.allclose(a, b, equal_nan=True)
    assert nc.carrington_time() == pytest.approx(2070.5)
    assert nc.carrington() == pytest.approx(text.carrington())
    assert nc.distances() == pytest.approx(text.distances())
    with xr.open_dataset(str(path) + ".nc") as ds:
        assert str(ds.time.values[0])[:19] == "2008-05-02T04:05:06"
    assert convert_run(str(tmp_path), say=lambda _: None) == 1     # never over the first file


def test_a_full_disk_ends_the_run_with_status_2_and_leaves_no_netcdf_file(tmp_path):
    """A file-size limit stands for a full disk: every product that cannot be
    written is reported and removed, and the run ends with status 2 (not a
    crash of the netCDF library at exit, not a success)."""
    if not BUILD or not os.path.isfile(EXE):
        pytest.skip("the program is not built (SCINTOMO_BUILD_DIR)")
    if sanitizer_build():
        pytest.skip("whole run: minutes under the sanitizers")
    import resource
    import signal

    def small_disk():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (300_000, 300_000))

    (tmp_path / "answers.txt").write_text("\n".join(answers()) + "\n")
    data = os.path.join(SOURCE, "examples", "data")
    with open(tmp_path / "answers.txt") as stdin:
        done = subprocess.run([EXE, "wso=" + os.path.join(data, "wso", "wso*.dat"), "netcdf=yes"], cwd=tmp_path,
                              stdin=stdin, capture_output=True, text=True, errors="replace",
                              env=dict(os.environ, DAT=data), preexec_fn=small_disk)
    said = done.stdout.replace("\n", "")
    assert done.returncode == 2, said[-3000:]
    assert "output file(s) were not written" in said
    assert "write error (File too large); file removed" in said
    assert not glob.glob(str(tmp_path / "*.nc")) and not glob.glob(str(tmp_path / "*.part"))
    assert all(os.path.getsize(f) < 300_000 for f in glob.glob(str(tmp_path / "*")))
